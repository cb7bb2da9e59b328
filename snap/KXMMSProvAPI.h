#pragma once
// Storage provisioning of LUNs over XML messages, and the array snapshot notice. The class keeps its
// own error code and text like the snapshot class and also writes every failure into the caller's
// record (status -1, code, text), except memory running out: that is reported on the class alone, as
// the snapshot class reports it (the event, last error 105, 60320 and its text), since writing the
// record takes memory. Operations return 1 for success and 0 for failure.

#include <string>
#include <vector>

#include "platform/StorageProvisioningMessages.h"
#include "session/KXMMbase.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSProvFields.h"

class KXMMSProvAPI : public KXMMSnapFrame {
public:
    // Built on a platform type (owning a new session) or on a borrowed session, as every API class.
    using KXMMSnapFrame::KXMMSnapFrame;

    int manageHost(StorageProvisioning::MMSProvHostInfo& host, int operation);
    int getSProvInfo(StorageProvisioning::MMSProvInfo& info);
    int updateSProvInfo(StorageProvisioning::MMSProvInfo& info);
    int processSProvOperation(StorageProvisioning::SProvOpType operation, StorageProvisioning::MMSProvInfo& info);
    int createLUN(StorageProvisioning::MMSProvInfo& info);
    int deleteLUN(StorageProvisioning::MMSProvInfo& info);
    int mapLUN(StorageProvisioning::MMSProvInfo& info);
    int unmapLUN(StorageProvisioning::MMSProvInfo& info);
    int resizeLUN(StorageProvisioning::MMSProvInfo& info);
    int resolveLunsToUsers(StorageProvisioning::MMSProvInfo& info);

    // Notifies the service, without awaiting an answer, of the arrays with these ids.
    // Takes the session lock.
    int doDaCADForSnapArrays(std::vector<int>& arrayIds, long unused);

private:
    // Sets the class's error code and text and writes the failure into the caller's record (status -1,
    // the code, the text).
    void failInto(int code, const std::string& text, StorageProvisioning::MMSProvInfo& info);
    bool reportsFailure(const char* fn, long long job, const char* what, StorageProvisioning::MMSProvInfo& info);
    void logRecord(const char* fn, const char* requestTitle, const char* lunsTitle,
                   StorageProvisioning::MMSProvInfo& info);
    bool managedLunsJudged(const char* fn, StorageProvisioning::SProvOpType operation,
                           StorageProvisioning::MMSProvInfo& info);
};

// The formatters of a record for the log: each writes its text into `out` and returns it; when memory
// runs out, both are empty.
// "<type>: <name>" of the record's operation type.
std::string getSProvOpTypeStr(StorageProvisioning::MMSProvInfo info, std::string& out);
// The request, status and error of the record on one line.
std::string getRequestInfoStr(StorageProvisioning::MMSProvInfo info, std::string& out, int unused);
// The record's LUN count and the ids of its first five LUNs.
std::string getSProvInfoStr(StorageProvisioning::MMSProvInfo info, std::string& out);
