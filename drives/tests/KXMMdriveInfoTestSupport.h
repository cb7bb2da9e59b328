/*
 * Scripts the simulated service for drive tests: one helper answers the drive record request, the
 * other the control-path list request. Each registers a handler that fills the decoded reply in
 * place and takes list storage from the decoder, so a helper has to run before the code under test
 * makes its exchange. Control paths are built one at a time and then handed over as a vector.
 */
#pragma once
// Shared scripting of the drive tests: a drive record as the service reports it, and a control-path
// list.

#include <cstring>
#include <string>

#include "drives/KXMMdcpInfo.h"
#include "drives/KXMMdriveInfo.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

class DriveTest : public KxTest {
protected:
    // The service answers every record request for the drive with this record and `formats` formats.
    void answerDrive(int32_t formats = 2, kxcall::Callable<void(MMGetDriveInfoResp&)> tweak = {}) {
        // The handler runs after this function has returned, so it holds its own copies of the
        // format count and the tweak.
        sim->answer<MMGetDriveInfoResp>(MM_GET_DRIVE_INFO_REQ, [formats, tweak](MMGetDriveInfoResp& r,
                                                                                kxsim::SimDecoder& d) {
            r.mediaId = 17;
            std::strcpy(r.driveName, "Drive_01");
            std::strcpy(r.driveAliasName, "alias01");
            r.counters.driveTypeId = 12;
            std::strcpy(r.counters.driveTypeName, "LTO-7");
            r.counters.restoresLifetime = 1;
            r.counters.backupsLifetime = 2;
            r.counters.mountsLifetime = 3;
            r.counters.softErrorsSinceClean = 4;
            r.counters.softErrorsLifetime = 5;
            r.counters.hardErrorsSinceClean = 6;
            r.counters.hardErrorsLifetime = 7;
            r.counters.mtsUsedSinceClean = 8;
            r.counters.mtsUsedLifetime = 9;
            r.counters.lastCleanTime = 1700000000;
            r.counters.driveCategory = 3;
            // Each threshold is ten times the counter of the same name, 40 against 4 for instance,
            // so a mix-up of the two groups shows in an assertion.
            r.thresholds.softErrorsSinceClean = 40;
            r.thresholds.softErrorsLifetime = 50;
            r.thresholds.hardErrorsSinceClean = 60;
            r.thresholds.hardErrorsLifetime = 70;
            r.thresholds.mtsUsedSinceClean = 80;
            r.thresholds.mtsUsedLifetime = 90;
            std::strcpy(r.libraryName, "Lib_A");
            std::strcpy(r.libraryAliasName, "libalias");
            std::strcpy(r.manufacturer, "ACME");
            std::strcpy(r.model, "ULT3580");
            std::strcpy(r.description, "tape drive");
            std::strcpy(r.serialNumber, "SN123");
            std::strcpy(r.WWN, "50:01:02");
            std::strcpy(r.scsiAddress, "P:scsi0 B:0 T:1 L:0");
            std::strcpy(r.accessPath, "/dev/nst0");
            r.driveNumber = 4;
            r.broken = 5;
            r.enabled = 1;
            r.cleaningRequired = 9;
            r.offlineReason = 33;
            r.softState = 1;
            std::strcpy(r.GUID, "0123456789abcdef0123456789abcdef");
            r.attribute = 0x40;
            std::strcpy(r.privateData, "private");
            r.occupied = 2;
            // The count is set even when no array follows. Zero gives an empty list, and -1 would
            // announce 4294967295 entries with none behind them.
            r.formats.count = static_cast<uint32_t>(formats);
            if (formats > 0) {
                MMSRecordFormats* f = d.array(&r.formats.items, static_cast<size_t>(formats));
                for (int32_t i = 0; i < formats; ++i) {
                    // The default of two formats gives ids 100 and 101, named fmt0 and fmt1.
                    f[i].formatId = 100 + i;
                    std::snprintf(f[i].formatName, sizeof f[i].formatName, "fmt%d", i);
                }
            }
            // Runs last, so a test can override any value set above, including the format count.
            if (tweak) {
                tweak(r);
            }
        });
    }

    // The service lists these control paths for every drive.
    void answerPaths(std::vector<MMDcpInfo2> paths) {
        sim->answer<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ, [paths](MMGetDcpListResp& r, kxsim::SimDecoder& d) {
            // An empty vector takes no storage from the decoder; the reply then carries just a
            // count of zero.
            if (!paths.empty()) {
                MMDcpInfo2* e = d.array(&r.entries.items, paths.size());
                std::copy(paths.begin(), paths.end(), e);
            }
            r.entries.count = static_cast<uint32_t>(paths.size());
        });
    }

    // Host name and access path follow from the id: 7 gives host-7 and /dev/nst7. The name and
    // SCSI address are copied without a bound, so both must fit their fields with the terminator.
    static MMDcpInfo2 path(int id, int key, const char* name, const char* scsi, int type = 1, int online = 1) {
        MMDcpInfo2 p;
        p.dcpId = id;
        p.key = key;
        p.dcpType = type;
        p.online = online;
        std::strcpy(p.dcpName, name);
        std::snprintf(p.hostName, sizeof p.hostName, "host-%d", id);
        std::strcpy(p.scsiAddress, scsi);
        std::snprintf(p.accessPath, sizeof p.accessPath, "/dev/nst%d", id);
        return p;
    }
};
