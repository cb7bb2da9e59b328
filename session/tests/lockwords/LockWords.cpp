// The words' gathering: the comments the source has about a declaration, which Words.cpp reads as its words.

#include <clang/AST/ASTContext.h>
#include <clang/AST/RawCommentList.h>
#include <clang/Lex/Lexer.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "session/tests/lockwords/Reader.h"

namespace lockwords {
namespace reading {

std::string Reader::textOf(const Stmt* s) const {
    const CharSourceRange range = m_sm.getExpansionRange(s->getSourceRange());
    return squeezed(Lexer::getSourceText(range, m_sm, m_ctx.getLangOpts()).str());
}

// The comments of a declaration as the source has them: the one the front end attaches to it, those before
// it that no code parts from it, and the first after it (Words.cpp reads their words).
Words Reader::wordsOf(const Decl* d) const {
    const SourceLocation declared = m_sm.getExpansionLoc(d->getBeginLoc());
    const auto [file, offset] = m_sm.getDecomposedLoc(declared);
    const std::map<unsigned, RawComment*>* inFile = m_ctx.Comments.getCommentsInFile(file);
    if (inFile == nullptr) {
        return {};
    }
    const char* start = m_sm.getBufferData(file).data();
    Comment behind;
    const SourceLocation ends =
        Lexer::getLocForEndOfToken(m_sm.getExpansionLoc(d->getEndLoc()), 0, m_sm, m_ctx.getLangOpts());
    if (const auto after = inFile->lower_bound(m_sm.getFileOffset(ends));
        after != inFile->end() && m_sm.getFileID(ends) == file) {
        behind = {after->second->getFormattedText(m_sm, m_ctx.getDiagnostics()),
                  std::string(start + m_sm.getFileOffset(ends), start + after->first), ""};
    }
    const RawComment* rc = m_ctx.getRawCommentForDeclNoCache(d);
    if (rc == nullptr || m_sm.getFileID(rc->getBeginLoc()) != file) {
        return lockwords::wordsOf({}, behind);
    }
    const char* next = start + offset;
    const auto code = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return std::isgraph(static_cast<unsigned char>(c)); });
    };
    std::vector<Comment> comments;
    for (auto at = inFile->find(m_sm.getFileOffset(rc->getBeginLoc())); at != inFile->end();) {
        const char* begin = m_sm.getCharacterData(at->second->getBeginLoc());
        const char* end = m_sm.getCharacterData(at->second->getEndLoc());
        const char* line = begin;
        while (line > start && line[-1] != '\n') {
            --line;
        }
        comments.push_back({at->second->getFormattedText(m_sm, m_ctx.getDiagnostics()), std::string(line, begin),
                            end <= next ? std::string(end, next) : ""});
        // Up to the previous declaration or code: Words.cpp reads where the comments end.
        if ((comments.size() > 1 && code(comments.back().after)) || code(comments.back().lineBefore) ||
            at == inFile->begin()) {
            break;
        }
        next = begin;
        --at;
    }
    std::reverse(comments.begin(), comments.end());
    return lockwords::wordsOf(comments, behind);
}

}  // namespace reading
}  // namespace lockwords
