/*
 * Runs the connect, copy and disconnect steps against one process-wide log, which both records the
 * calls and holds the switches that make steps fail. CopyFiles needs an earlier successful
 * GetConnection on the same object, and Disconnect ends that state. Each call is logged before its
 * outcome is decided, so refused calls appear as well.
 */
#include "platform/KxCopyFile.h"

#include <new>
#include <utility>

KxCopyFileLog& kxCopyFileLog() {
    static KxCopyFileLog log;
    return log;
}

// Assigns over the same object, so references to the log stay valid; the failure switches go back
// to off as well.
void kxResetCopyFileLog() { kxCopyFileLog() = KxCopyFileLog(); }

KxCopyFile::~KxCopyFile() = default;

namespace {
// A call that cannot allocate fails, as the copy client fails without memory.
template <class Call>
CQiError orNoMemory(Call call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return CQiError(-4, "out of memory");
    }
}
}  // namespace

CQiError KxCopyFile::GetConnection(std::string first, std::string second, bool) {
    return orNoMemory([&] {
        KxCopyFileLog& log = kxCopyFileLog();
        log.calls.emplace_back("GetConnection");
        if (log.connectFails) {
            return CQiError(-1, "connection refused");
        }
        log.connectedFirst = std::move(first);
        log.connectedSecond = std::move(second);
        m_connected = true;
        return CQiError::Success();
    });
}

CQiError KxCopyFile::CopyFiles(std::vector<_KXS_FILE_COPY_INFO>& files, bool, KxCopyProgressCallback, std::string,
                               std::string) {
    return orNoMemory([&] {
        KxCopyFileLog& log = kxCopyFileLog();
        log.calls.emplace_back("CopyFiles");
        // Checked before copyFails, so an unconnected client gets -2 even when copies are set to
        // fail.
        if (!m_connected) {
            return CQiError(-2, "not connected");
        }
        if (log.copyFails) {
            return CQiError(-3, "copy failed");
        }
        log.copied.insert(log.copied.end(), files.begin(), files.end());
        return CQiError::Success();
    });
}

CQiError KxCopyFile::Disconnect() {
    m_connected = false;
    try {
        kxCopyFileLog().calls.emplace_back("Disconnect");
    } catch (const std::bad_alloc&) {
        // the connection is closed all the same; only the record of the call is lost
    }
    return CQiError::Success();
}
