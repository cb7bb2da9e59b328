#pragma once
// Hostile XML replies: the reply messages a service can hand the library, and a driver that runs one
// XML operation against each of them and checks how it ended.
//
// A row names one XML operation ("Class::name" then maybe ", <which>", sim/testing/LockClaims.h): the
// request it sends, the tag its reply must carry, an XmlShape of that
// reply (its numbers, texts, nested records and lists, named by field address), and how it is called
// (a fresh object, the operation, its outcome reported to an XmlReceived). An XmlReplySource decides
// what the shaped reply carries: XmlHostileSource for one XmlHostileKind below, or a fuzzer's input.
//
// What a sound operation gives, whatever the reply: no crash or undefined behaviour (the suite runs
// under ASan and UBSan), one of its two defined results, 654 as the last error after a reply of another
// tag, the session lock as the operation's words say, called as they say its caller calls it (never
// released twice: the fixture's check), and every reply message deleted exactly once (those the caller
// receives, by the row's call, as a caller does).
//
// Without KXMM_HOSTILE_ROWS_ONLY defined, the header also brings the GoogleTest fixture and driver.

#include <climits>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/CNMessageBase.h"
#include "session/KXMMXmlField.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMErrorCodes.h"
#include "sim/SimService.h"
#include "sim/testing/Callable.h"
#include "sim/testing/Operation.h"
#include "sim/testing/OperationSpan.h"

namespace kxhostile {

// Fields are named as the library names them (session/KXMMXmlField.h).
using ::XmlField;

// How a nested record or a list named by the shape is carried.
enum class XmlForm {
    Present,     // as the shape says
    Missing,     // the field is absent
    Mistyped,    // a number stands in the record's field, a text in the list's
    OtherClass,  // a message (or list entries) of a class the operation does not expect
};

// Decides the content of a shaped reply.
class XmlReplySource {
public:
    virtual ~XmlReplySource() = default;
    // The tag the reply is delivered with.
    virtual unsigned long replyTag(unsigned long expected) = 0;
    // A 64-bit number of the reply (a status, a code, an id).
    virtual long long number() = 0;
    // A text of the reply.
    virtual std::string text() = 0;
    // How one nested record or list is carried.
    virtual XmlForm form() = 0;
    // The entries of one list that is present.
    virtual size_t entries() = 0;
    // How many messages are chained, one inside the other, below one nested record.
    virtual size_t depth() = 0;
};

// The class of a message that no operation expects, and the field its chains hang from.
inline constexpr int kStrangerNamespace = 0x55;
inline constexpr int kStrangerNumber = 7;
inline constexpr unsigned int kChainField = 0xdee9;

// The fields of one reply message (or one record nested in it, or one entry of a list).
class XmlShape {
public:
    XmlShape(int nameSpace, int number) : m_nameSpace(nameSpace), m_number(number) {}

    XmlShape& number(XmlField f) {
        m_steps.push_back(
            [f](CNMessageBase& m, XmlReplySource& s) { m.setint64(f.index, f.tag, s.number(), f.msgTag, f.fieldId); });
        return *this;
    }
    XmlShape& text(XmlField f) {
        m_steps.push_back(
            [f](CNMessageBase& m, XmlReplySource& s) { m.setstring(f.index, f.tag, s.text(), f.msgTag, f.fieldId); });
        return *this;
    }
    XmlShape& nested(XmlField f, XmlShape inner) {
        m_steps.push_back([f, inner](CNMessageBase& m, XmlReplySource& s) {
            switch (s.form()) {
                case XmlForm::Present: {
                    CNMessageBase record = inner.build(s);
                    chain(record, s.depth());
                    m.setObjectAccessor(&record, f.index, f.tag, f.msgTag, f.fieldId);
                    break;
                }
                case XmlForm::Missing:
                    break;
                case XmlForm::Mistyped:
                    m.setint64(f.index, f.tag, s.number(), f.msgTag, f.fieldId);
                    break;
                case XmlForm::OtherClass: {
                    const CNMessageBase other = stranger(s);
                    m.setObjectAccessor(&other, f.index, f.tag, f.msgTag, f.fieldId);
                    break;
                }
            }
        });
        return *this;
    }
    XmlShape& list(XmlField f, XmlShape entry) {
        m_steps.push_back([f, entry](CNMessageBase& m, XmlReplySource& s) {
            const XmlForm form = s.form();
            if (form == XmlForm::Missing) {
                return;
            }
            if (form == XmlForm::Mistyped) {
                m.setstring(f.index, f.tag, s.text(), f.msgTag, f.fieldId);
                return;
            }
            std::vector<CNMessageBase> items;
            const size_t n = s.entries();
            items.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                items.push_back(form == XmlForm::Present ? entry.build(s) : stranger(s));
            }
            m.setlistobject(f.index, f.tag, &items, f.msgTag, f.fieldId);
        });
        return *this;
    }

    // A message of this shape's class, filled from the source.
    CNMessageBase build(XmlReplySource& s) const {
        CNMessageBase m(m_nameSpace, m_number);
        fill(m, s);
        return m;
    }
    void fill(CNMessageBase& m, XmlReplySource& s) const {
        for (const auto& step : m_steps) {
            step(m, s);
        }
    }

private:
    static CNMessageBase stranger(XmlReplySource& s) {
        CNMessageBase m(kStrangerNamespace, kStrangerNumber);
        m.setint64(1, 1, s.number(), m.getTagID(), 1);
        return m;
    }
    // Hangs `depth` messages below the record, each inside the one before.
    static void chain(CNMessageBase& record, size_t depth) {
        CNMessageBase* at = &record;
        for (size_t i = 0; i < depth; ++i) {
            at = at->getObjectAccessor(true, true, 1, 1, at->getTagID(), kChainField, kStrangerNamespace,
                                       kStrangerNumber + 1);
        }
    }

    int m_nameSpace;
    int m_number;
    std::vector<kxcall::Callable<void(CNMessageBase&, XmlReplySource&)>> m_steps;
};

// How one XML operation ended, as the row's call reports it. The call says start(object) once its object
// is built; reporting the outcome ends the operation's span.
struct XmlReceived : OperationSpan {
    // The operation's result, its two defined values (failure after a failed hand-out), and the object's
    // last error right after it and its hand-outs.
    void outcome(KXMMbase& api, int operationResult, int success, int failure) {
        result = withHandOuts(operationResult, success, failure);
        succeeded = result == success;
        end(succeeded);
        reported = true;
        defined = succeeded || result == failure;
        api.GetErrorCode(lastError);
    }

    bool reported = false;
    int result = 0;
    bool defined = false;
    bool succeeded = false;
    int lastError = 0;
};

// One XML operation.
struct XmlHostileRow {
    template <class Named, class Call>
    XmlHostileRow(const Named& named, unsigned long requestTag, unsigned long replyTag, XmlShape reply, Call call)
        : name(named),
          requestTag(requestTag),
          replyTag(replyTag),
          reply(std::move(reply)),
          call(kxclaims::rowCall<void(XmlReceived&)>(named, std::move(call))) {}

    kxclaims::Label name;      // the operation, which `call` receives last and calls
    unsigned long requestTag;  // the tag of the request the operation sends
    unsigned long replyTag;    // the tag its reply must carry
    XmlShape reply;
    kxcall::Callable<void(XmlReceived&)> call;
};

inline void PrintTo(const XmlHostileRow& row, std::ostream* os) { *os << row.name.text(); }

// What one run of a row against a source gave.
struct XmlRun {
    XmlReceived got;
    bool wrongTag = false;  // the reply carried another tag than the expected one
    size_t delivered = 0;   // reply messages handed to the library
    size_t undeleted = 0;   // of those, not deleted when the call returned
};

// Scripts the service to answer the row's request with a reply shaped by the source, calls the row's
// operation and sees which replies were deleted. `watch` (when given) is called with what the call
// reports to, before the call. An exception out of the call leaves the service and the message observer
// as they were before it (no handler or observer refers to this run any more), and propagates.
inline XmlRun runXmlRow(kxsim::SimService& sim, const XmlHostileRow& row, XmlReplySource& source,
                        const kxcall::Callable<void(XmlReceived&)>& watch = {}) {
    XmlRun run;
    std::set<const CNMessageBase*> alive;
    sim.answerXml(row.requestTag, [&](const CNMessageBase&) {
        const unsigned long tag = source.replyTag(row.replyTag);
        run.wrongTag = run.wrongTag || tag != row.replyTag;
        auto* reply = new CNMessageBase(static_cast<int>(tag >> 24), static_cast<int>(tag & 0xffffff));
        row.reply.fill(*reply, source);
        alive.insert(reply);
        ++run.delivered;
        return reply;
    });
    struct Observing {
        kxsim::SimService& sim;
        unsigned long tag;
        ~Observing() {
            CNMessageBase::observeDestruction(nullptr);
            sim.answerXml(tag, nullptr);
        }
    } observing{sim, row.requestTag};
    CNMessageBase::observeDestruction([&alive](const CNMessageBase& m) { alive.erase(&m); });
    if (watch) {
        watch(run.got);
    }
    row.call(run.got);
    run.undeleted = alive.size();
    return run;
}

// ---- the kinds of hostile replies ----

enum class XmlExpect {
    Success,       // a well-formed reply: the operation succeeds
    WrongReply,    // the operation fails with 654
    EitherResult,  // either defined result
};

struct XmlHostileKind {
    const char* name;
    bool wrongTag;
    long long number;  // every number of the reply
    size_t textLength;
    XmlForm form;  // every nested record and list
    size_t entries;
    size_t depth;
    XmlExpect expect;
};

inline constexpr size_t kXmlEntries = 2;
inline constexpr XmlHostileKind kXmlHostileKinds[] = {
    {"Sound", false, 0, 4, XmlForm::Present, kXmlEntries, 0, XmlExpect::Success},
    {"WrongTag", true, 0, 4, XmlForm::Present, kXmlEntries, 0, XmlExpect::WrongReply},
    {"MissingRecords", false, 0, 4, XmlForm::Missing, kXmlEntries, 0, XmlExpect::EitherResult},
    {"MistypedRecords", false, 0, 4, XmlForm::Mistyped, kXmlEntries, 0, XmlExpect::EitherResult},
    {"RecordsOfAnotherClass", false, 0, 4, XmlForm::OtherClass, kXmlEntries, 0, XmlExpect::EitherResult},
    {"NumbersMinusOne", false, -1, 4, XmlForm::Present, kXmlEntries, 0, XmlExpect::EitherResult},
    {"NumbersAbove32Bits", false, 1LL << 32, 4, XmlForm::Present, kXmlEntries, 0, XmlExpect::EitherResult},
    {"NumbersAtInt64Min", false, LLONG_MIN, 4, XmlForm::Present, kXmlEntries, 0, XmlExpect::EitherResult},
    {"NumbersAtInt64Max", false, LLONG_MAX, 4, XmlForm::Present, kXmlEntries, 0, XmlExpect::EitherResult},
    {"LongTexts", false, 0, 1 << 16, XmlForm::Present, kXmlEntries, 0, XmlExpect::Success},
    {"EmptyLists", false, 0, 4, XmlForm::Present, 0, 0, XmlExpect::EitherResult},
    {"ManyEntries", false, 0, 4, XmlForm::Present, 5000, 0, XmlExpect::Success},
    {"DeepNesting", false, 0, 4, XmlForm::Present, kXmlEntries, 200, XmlExpect::Success},
};

inline void PrintTo(const XmlHostileKind& kind, std::ostream* os) { *os << kind.name; }

// The content of a reply of one kind.
class XmlHostileSource : public XmlReplySource {
public:
    explicit XmlHostileSource(const XmlHostileKind& kind) : m_kind(kind) {}

    unsigned long replyTag(unsigned long expected) override { return m_kind.wrongTag ? expected ^ 1UL : expected; }
    long long number() override { return m_kind.number; }
    std::string text() override { return std::string(m_kind.textLength, 't'); }
    XmlForm form() override { return m_kind.form; }
    size_t entries() override { return m_kind.entries; }
    size_t depth() override { return m_kind.depth; }

private:
    const XmlHostileKind& m_kind;
};

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <tuple>

#include "sim/testing/KxTestFixture.h"
#include "sim/testing/SpanUnderWords.h"

// One XML operation against one kind of reply, on a fresh service, profile and object.
class XmlHostileReplies
    : public KxTest,
      public ::testing::WithParamInterface<std::tuple<kxhostile::XmlHostileRow, kxhostile::XmlHostileKind>> {
protected:
    void TearDown() override {
        CNMessageBase::clearTestRecords();
        KxTest::TearDown();
    }
    void runCase() {
        const auto& [row, kind] = GetParam();
        SCOPED_TRACE(row.name.text() + " / " + kind.name);
        kxhostile::XmlHostileSource source(kind);
        kxclaims::SpanUnderWords asWorded(row.name, *sim);
        const kxhostile::XmlRun run =
            kxhostile::runXmlRow(*sim, row, source, [&](kxhostile::XmlReceived& got) { asWorded.watch(got); });

        ASSERT_TRUE(run.got.reported) << "the row reports no result";
        EXPECT_FALSE(run.got.handedOutLate()) << "a hand-out after the outcome report";
        EXPECT_EQ(run.delivered, 1u) << "one request, one reply";
        EXPECT_EQ(run.undeleted, 0u) << "a reply message was not deleted";
        EXPECT_TRUE(run.got.defined) << "result " << run.got.result;
        EXPECT_EQ(asWorded.broken(), "") << "the session lock against the operation's words";
        switch (kind.expect) {
            case kxhostile::XmlExpect::Success:
                EXPECT_TRUE(run.got.succeeded);
                break;
            case kxhostile::XmlExpect::WrongReply:
                EXPECT_FALSE(run.got.succeeded);
                EXPECT_EQ(run.got.lastError, MM_ERR_WRONG_REPLY);
                break;
            case kxhostile::XmlExpect::EitherResult:
                break;
        }
    }
};

// Every row of a table against every kind.
inline auto xmlHostileCases(const std::vector<kxhostile::XmlHostileRow>& rows) {
    return ::testing::Combine(::testing::ValuesIn(rows), ::testing::ValuesIn(kxhostile::kXmlHostileKinds));
}

// "<row>_<kind>", the row's name reduced to letters, digits and underscores.
inline std::string xmlHostileCaseName(
    const ::testing::TestParamInfo<std::tuple<kxhostile::XmlHostileRow, kxhostile::XmlHostileKind>>& info) {
    std::string name = std::get<0>(info.param).name.text() + "_" + std::get<1>(info.param).name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

#endif  // KXMM_HOSTILE_ROWS_ONLY
