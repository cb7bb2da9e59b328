#pragma once
// The platform's file copy client: connects to a host, copies a list of files there and disconnects.
// This stand-in copies nothing: it records each call in the process-wide copy log, where tests read it
// and set which step fails. A call that cannot allocate fails (its error result), never throws.

#include <string>
#include <vector>

#include "platform/CQiError.h"

// One file to copy.
struct _KXS_FILE_COPY_INFO {
    std::string sourcePath;
    std::string destinationPath;
};

// Called with the bytes copied so far and the total.
using KxCopyProgressCallback = void (*)(long long done, long long total, void* context);

class KxCopyFile {
public:
    KxCopyFile() = default;
    ~KxCopyFile();
    KxCopyFile(const KxCopyFile&) = delete;
    KxCopyFile& operator=(const KxCopyFile&) = delete;

    CQiError GetConnection(std::string first, std::string second, bool flag);
    CQiError CopyFiles(std::vector<_KXS_FILE_COPY_INFO>& files, bool flag, KxCopyProgressCallback progress,
                       std::string first, std::string second);
    CQiError Disconnect();

private:
    bool m_connected = false;
};

// What the copy clients did, and which steps are to fail.
struct KxCopyFileLog {
    std::vector<std::string> calls;  // "GetConnection", "CopyFiles", "Disconnect", in order
    std::string connectedFirst;
    std::string connectedSecond;
    std::vector<_KXS_FILE_COPY_INFO> copied;
    bool connectFails = false;
    bool copyFails = false;
};

KxCopyFileLog& kxCopyFileLog();
void kxResetCopyFileLog();
