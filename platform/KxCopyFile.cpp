#include "platform/KxCopyFile.h"

#include <utility>

KxCopyFileLog& kxCopyFileLog() {
    static KxCopyFileLog log;
    return log;
}

void kxResetCopyFileLog() { kxCopyFileLog() = KxCopyFileLog(); }

KxCopyFile::~KxCopyFile() = default;

CQiError KxCopyFile::GetConnection(std::string first, std::string second, bool) {
    KxCopyFileLog& log = kxCopyFileLog();
    log.calls.emplace_back("GetConnection");
    if (log.connectFails) {
        return CQiError(-1, "connection refused");
    }
    log.connectedFirst = std::move(first);
    log.connectedSecond = std::move(second);
    m_connected = true;
    return CQiError::Success();
}

CQiError KxCopyFile::CopyFiles(std::vector<_KXS_FILE_COPY_INFO>& files, bool, KxCopyProgressCallback, std::string,
                               std::string) {
    KxCopyFileLog& log = kxCopyFileLog();
    log.calls.emplace_back("CopyFiles");
    if (!m_connected) {
        return CQiError(-2, "not connected");
    }
    if (log.copyFails) {
        return CQiError(-3, "copy failed");
    }
    log.copied.insert(log.copied.end(), files.begin(), files.end());
    return CQiError::Success();
}

CQiError KxCopyFile::Disconnect() {
    kxCopyFileLog().calls.emplace_back("Disconnect");
    m_connected = false;
    return CQiError::Success();
}
