// Memory running out in the snapshot and provisioning operations. Each operation of the table runs with
// its 1st, 2nd, ... allocation failing, first in the throwing form (new throws std::bad_alloc), then in
// the non-throwing one (array new (std::nothrow) returns null), until it completes without meeting the
// failure. Whichever allocation fails: no exception leaves the call and the result is 1 or 0; a failure
// that met the allocation raises the out-of-memory event with last error 105, and where the allocation
// threw, the class's code is 60320 with its out-of-memory text (or the text a lookup gives every failure
// of its own); every received record and reply message is released once and the session lock is as the
// operation's words say, called as they say its caller calls it;
// the caller's list holds what a failure of the call leaves there, and a success hands out what a run
// without the failure hands out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/CNMessageBase.h"
#include "platform/EvEvent.h"
#include "platform/MDLock.h"
#include "session/KXMMXmlField.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/AllocationSweep.h"
#include "sim/testing/Callable.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/HostileReplies.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/OperationSpan.h"
#include "sim/testing/SpanUnderWords.h"
#include "sim/testing/TestPlatform.h"
#include "sim/testing/XmlHostileReplies.h"
#include "snap/KXMMSProvAPI.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapArrayRecords.h"
#include "snap/MMSnapHostRecords.h"
#include "snap/MMSnapVolRecords.h"
#include "snap/tests/SnapFrameProbe.h"

// The hostile-reply tables of this folder (HostileRepliesTest.cpp, SProvXmlHostileTest.cpp): their
// scripts, fed a sound source, answer an operation with a well-formed reply.
namespace kxhostile::snaprows {
std::vector<HostileRow> snapRows();
}
namespace kxhostile::sprovrows {
std::vector<XmlHostileRow> sprovXmlRows();
StorageProvisioning::MMSProvInfo callersRecord();
}  // namespace kxhostile::sprovrows

namespace {

using StorageProvisioning::MMSProvInfo;

constexpr int kNoMemoryEvent = 0x20000001;
constexpr const char* kNoMemoryText = "Unable to allocate memory for requested data.";
// A caller's text too long for a string's own buffer, built before any failure is armed.
const std::string kLongText = "a caller's text long enough to be allocated";

// Scripts the service for one operation; XML replies handed out are added to `delivered`.
using Script = kxcall::Callable<void(kxsim::SimService&, std::set<const CNMessageBase*>& delivered)>;

// One run of an operation: the failure is armed once its object and inputs are built (start()) and
// looked at when its outcome is reported, with the object's error state right after the call.
struct SnapRun : kxhostile::OperationSpan {
    void outcome(KXMMSnapFrame& api, int operationResult, long long callersEntries) {
        end(operationResult == 1);
        reported = true;
        result = operationResult;
        api.GetErrorCode(lastError);
        code = errCode(api);
        text = errText(api);
        entries = callersEntries;
    }
    bool reported = false;
    int result = -1;
    int lastError = 0;
    int code = 0;
    std::string text;
    long long entries = -1;  // the caller's list after the call; -1 for an operation without one
};

struct Row {
    kxclaims::Label name;  // the operation, which `call` runs through its op
    Script script;
    kxcall::Callable<void(SnapRun&)> call;
    std::vector<long long> afterFailure;                   // what the caller's list may hold after a failure
    std::vector<std::string> failureTexts{kNoMemoryText};  // the class's text after a thrown allocation
    // The last error after a failure that met the allocation: 105, or 651 where memory ran out in the
    // transport (the exchange failed).
    std::vector<int> lastErrors{MM_ERR_NO_MEMORY, MM_ERR_SEND};
    // The class's code when memory ran out in the transport: a failed exchange's 651.
    int sendFailureCode = MM_ERR_SEND;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

template <class T>
long long entriesOf(const std::vector<T>& list) {
    return static_cast<long long>(list.size());
}
template <class T>
long long entriesOf(const T&) {
    return -1;
}
struct NoInput {};
const auto none = [] { return NoInput{}; };

// A row: make() builds the call's input before the failure is armed; call(api, input) runs the
// operation and gives 1 or 0. A vector input is the caller's list.
template <class Api = KXMMSnapAPI, class Named, class Make, class Call>
Row row(const Named& name, Script script, Make make, Call call, std::vector<long long> afterFailure = {},
        std::vector<std::string> failureTexts = {kNoMemoryText}) {
    return {name, std::move(script),
            kxclaims::rowCall<void(SnapRun&)>(name,
                                              [make, call](SnapRun& run, auto... operation) {
                                                  Api api(KXMMPlatform::Client);
                                                  auto input = make();
                                                  run.start(api);
                                                  const int result =
                                                      kxclaims::callGiving(call, operation..., api, input);
                                                  run.outcome(api, result, entriesOf(input));
                                              }),
            std::move(afterFailure), std::move(failureTexts)};
}

// A row whose request entries are converted by the record library, which does not tell a text it could
// not copy from an entry it refuses: such a failure is the operation's conversion failure (60320,
// "Unable to construct requested data.", the last error left as it was).
Row converting(Row r) {
    r.lastErrors.push_back(0);
    return r;
}

// A row of a one-way notice, whose failed send leaves the class's code at 0.
Row notice(Row r) {
    r.sendFailureCode = 0;
    return r;
}

// A kind of reply of the hostile-reply table, by name.
const kxhostile::HostileKind& replyKind(const char* name) {
    for (const kxhostile::HostileKind& k : kxhostile::kHostileKinds) {
        if (std::string(k.name) == name) {
            return k;
        }
    }
    ADD_FAILURE() << "no reply kind " << name;
    return kxhostile::kHostileKinds[0];
}

// The well-formed reply of a row of the hostile-reply table, by default with texts long enough that
// every copy of them allocates (the reply reads its source when it is delivered: the source lives as
// long as the script).
Script replyOf(const kxclaims::Label& hostileRow, const char* kind = "FullWidthTexts") {
    for (kxhostile::HostileRow& r : kxhostile::snaprows::snapRows()) {
        if (r.name.text() == hostileRow.text()) {
            auto source = std::make_shared<kxhostile::HostileSource>(replyKind(kind));
            return [script = r.script, source](kxsim::SimService& sim, std::set<const CNMessageBase*>&) {
                script(sim, *source);
            };
        }
    }
    ADD_FAILURE() << "no hostile row " << hostileRow;
    return {};
}

// The well-formed reply of a row of the provisioning XML table.
Script xmlReplyOf(const kxclaims::Label& xmlRow) {
    for (kxhostile::XmlHostileRow& r : kxhostile::sprovrows::sprovXmlRows()) {
        if (r.name.text() == xmlRow.text()) {
            return [r](kxsim::SimService& sim, std::set<const CNMessageBase*>& delivered) {
                sim.answerXml(r.requestTag, [r, &delivered](const CNMessageBase&) {
                    kxhostile::XmlHostileSource sound(kxhostile::kXmlHostileKinds[0]);
                    auto* reply =
                        new CNMessageBase(static_cast<int>(r.replyTag >> 24), static_cast<int>(r.replyTag & 0xffffff));
                    r.reply.fill(*reply, sound);
                    delivered.insert(reply);
                    return reply;
                });
            };
        }
    }
    ADD_FAILURE() << "no XML row " << xmlRow;
    return {};
}

// Two field sets, each carrying one metadata text and one number.
void answerGenList(kxsim::SimService& sim, std::set<const CNMessageBase*>&) {
    sim.answer<MM_ISGenListResp>(MM_IS_GEN_LIST_REQ, [](MM_ISGenListResp& r, kxsim::SimDecoder& d) {
        ISExtendedFieldsXdr* sets = d.array(&r.fieldSets.items, 2);
        r.fieldSets.count = 2;
        for (int i = 0; i < 2; ++i) {
            ISExtFieldStr* s = d.array(&sets[i].strings.items, 1);
            sets[i].strings.count = 1;
            d.text(&s->key, "IS_GEN_LIST_RESP_METADATA");
            d.text(&s->value, "metadata text long enough to be allocated " + std::to_string(i));
            ISExtField64* n = d.array(&sets[i].int64s.items, 1);
            sets[i].int64s.count = 1;
            d.text(&n->key, "IS_GEN_LIST_RESP_NUMBER");
        }
    });
}

// Every volume-snapshot request answered with two volumes, snapshots and maps.
void answerVolSnaps(kxsim::SimService& sim, std::set<const CNMessageBase*>&) {
    for (unsigned long type : {MM_SM_VOL_SNAP_OP_REQ, MM_SM_GET_VOL_SNAP_LIST_REQ, MM_SM_UPDATE_VOL_SNAP_REQ}) {
        sim.answer<MM_SMVolSnapOpResp>(type, [](MM_SMVolSnapOpResp& r, kxsim::SimDecoder& d) {
            MM_SMVolumeInfo* v = d.array(&r.info.volumes.items, 2);
            MM_SMSnapInfo* s = d.array(&r.info.snaps.items, 2);
            MM_SMVolSnapMapInfo* m = d.array(&r.info.maps.items, 2);
            r.info.volumes.count = r.info.snaps.count = r.info.maps.count = 2;
            for (int i = 0; i < 2; ++i) {
                v[i].volumeId = m[i].volumeId = 5 + i;
                s[i].snapId = m[i].snapId = 10 + i;
                d.text(&v[i].name, "a volume name long enough to be allocated");
                d.text(&s[i].name, "a snapshot name long enough to be allocated");
            }
            d.text(&r.reservedText, "reserved");
        });
    }
}

// The service's default reply: an empty record with a good header.
void noScript(kxsim::SimService&, std::set<const CNMessageBase*>&) {}

void answerRegistration(kxsim::SimService& sim, std::set<const CNMessageBase*>&) {
    sim.answer<MM_SMThirdPartyRegistrationResp>(MM_SM_THIRD_PARTY_REGISTRATION_REQ,
                                                [](MM_SMThirdPartyRegistrationResp& r, kxsim::SimDecoder& d) {
                                                    d.text(&r.vendorName, "a vendor name long enough to be allocated");
                                                    d.text(&r.engineName, "an engine name long enough to be allocated");
                                                });
}

// Records the caller hands in, with texts that must be copied.
SMDFMJobInfo dfmJob() {
    SMDFMJobInfo job;
    job.m_dataSetName = kLongText;
    job.m_jobName = kLongText;
    return job;
}
ISTestCloneInfo testClone() {
    ISTestCloneInfo clone;
    clone.m_cloneJobId = 5;
    clone.m_cloneName = kLongText;
    return clone;
}
ISVolMountRsrvInfo mountedVolume() {
    ISVolMountRsrvInfo volume;
    volume.m_volumeId = 5;
    return volume;
}
SMAppReplConfigInfo replicationConfig() {
    SMAppReplConfigInfo config;
    config.m_dataSetName = kLongText;
    config.m_extRelationName = kLongText;
    return config;
}
std::vector<std::shared_ptr<ISSnapOpStat>> volumeProgress() {
    std::vector<std::shared_ptr<ISSnapOpStat>> stats;
    for (int i = 0; i < 2; ++i) {
        stats.push_back(std::make_shared<ISSnapOpStat>());
        stats.back()->m_volumeName = kLongText;
    }
    return stats;
}

// A record with one volume, one snapshot, one map entry and one control host: what the operations that
// send a record need (a reconcile, the control host).
SMVolSnapInfo volSnapRecord() {
    SMVolSnapInfo info;
    info.setJobId(77);
    SMVolumeInfo v;
    v.setVolumeId(5);
    v.m_name = "a volume name long enough to be allocated";
    info.getVolumes().push_back(v);
    info.getSnaps().push_back({9, 0, "a snapshot name long enough to be allocated"});
    info.getVolSnapMaps().push_back({5, 9});
    SMControlHostInfo host;
    host.setControlHostId(4);
    host.setSMHostName("a control host name long enough to be allocated");
    info.getControlHosts().push_back(host);
    return info;
}

// A row for each entry point, which runs its operation on the input make() builds, answered by
// scriptOf(its label).
template <class Api, class Input, class ScriptOf, class Make, auto... Operations>
void addEntryPoints(std::vector<Row>& table, ScriptOf scriptOf, Make make, kxclaims::Op<Operations>... operations) {
    (table.push_back(row<Api>(operations, scriptOf(kxclaims::Label(operations)), make,
                              [operations](Api& api, Input& input) { return operations(api, input); })),
     ...);
}

std::vector<Row> rows() {
    const Script arrays = replyOf("KXMMSnapAPI::getArrayInfoByArrayNum");
    const Script host = replyOf("KXMMSnapAPI::getControlHostByControlHostId");
    // A lookup gives a failure of the lookup a text of its own; memory running out in the lookup's own
    // work (its key, a configuration value) keeps the out-of-memory text.
    const auto lookup = [](const char* text) { return std::vector<std::string>{text, kNoMemoryText}; };
    const char* configLookup = "Unable to get control host information for ArrayId/ControlHostId.";
    std::vector<Row> table = {
        // A failure leaves the list emptied, as every failure of the call does.
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayList>, replyOf("KXMMSnapAPI::getArrayList"),
            [] { return std::vector<ISArrayInfo>(1); },
            [](KXMMSnapAPI& api, std::vector<ISArrayInfo>& list, auto op) { return op(api, list, "Acme"); }, {0}),
        // The caller's sets stay as sent until the answer is whole.
        row(
            kxclaims::op<&KXMMSnapAPI::sendISGenListReq>, answerGenList,
            [] { return std::vector<ISExtendedFieldsDS>(1); },
            [](KXMMSnapAPI& api, std::vector<ISExtendedFieldsDS>& sets, auto op) {
                return op(api, 1, 0, kLongText, sets);
            },
            {1}),
        row(
            kxclaims::op<&KXMMSnapAPI::getMetaDataUsingSnapJobCopy>, answerGenList,
            [] { return std::vector<std::string>(1); },
            [](KXMMSnapAPI& api, std::vector<std::string>& texts, auto op) {
                return op(api, 5, 1, 2, 3, texts);
            },
            {0}),
        row(
            kxclaims::op<&KXMMSnapAPI::getMetaDataUsingCloneJob>, answerGenList,
            [] { return std::vector<std::string>(1); },
            [](KXMMSnapAPI& api, std::vector<std::string>& texts, auto op) {
                return op(api, 5, 2, 3, texts);
            },
            {0}),
        row(kxclaims::op<&KXMMSnapAPI::convertTestCloneToPermanentClone>, answerGenList, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) { return op(api, 5); }),
        row(kxclaims::op<&KXMMSnapAPI::updateArrayConfigValueInt>, answerGenList, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) { return op(api, 3, "MaxSnaps", 9, 1); }),
        row(kxclaims::op<&KXMMSnapAPI::updateArrayClientId>, answerGenList, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) { return op(api, 3, "array-3", 7); }),
        // Added to the caller's controllers only whole.
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayControllerList>, replyOf("KXMMSnapAPI::getArrayControllerList"),
            [] { return std::vector<SMArrayControllerInfo>(1); },
            [](KXMMSnapAPI& api, std::vector<SMArrayControllerInfo>& list, auto op) {
                std::string text;
                return op(api, 0, list, text, 0, 0, 0, 0) == 0 ? 1 : 0;
            },
            {1}),
        row(kxclaims::op<&KXMMSnapAPI::getArrayInfo>, arrays, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                ISArrayInfo array;
                array.setArrayNum(3);
                return op(api, 0x1, array);
            }),
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayInfoByArrayNum>, arrays, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                ISArrayInfo array;
                return op(api, 3, array);
            },
            {}, lookup("Unable to get array information for array num.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayInfoByArrayId>, arrays, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                ISArrayInfo array;
                return op(api, kLongText, array);
            },
            {}, lookup("Unable to get array information for array ID.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayInfoByHostName>, arrays, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                ISArrayInfo array;
                return op(api, kLongText, array);
            },
            {}, lookup("Unable to get array information by host name.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayInfoByClientId>, arrays, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                ISArrayInfo array;
                return op(api, 7, array);
            },
            {}, lookup("Unable to get array information for client id.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayInfoByClientName>, arrays, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                ISArrayInfo array;
                return op(api, kLongText, array);
            },
            {}, lookup("Unable to get array information by client name.")),
        row(
            kxclaims::op<kxclaims::of<int(ISArrayInfo&)>(&KXMMSnapAPI::getArrayConfigs)>.which("of an array"), arrays,
            none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                ISArrayInfo array;
                array.setArrayNum(3);
                return op(api, array);
            },
            {}, lookup("Unable to get array information for array number.")),
        // Emptied when the call begins.
        row(
            kxclaims::op<&KXMMSnapAPI::getControlHostList>, replyOf("KXMMSnapAPI::getControlHostList"),
            [] { return std::vector<SMControlHostInfo>(1); },
            [](KXMMSnapAPI& api, std::vector<SMControlHostInfo>& list, auto op) {
                return op(api, list, "a vendor name long enough to be allocated");
            },
            {0}),
        row(kxclaims::op<&KXMMSnapAPI::getControlHostInfo>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                h.setControlHostId(4);
                return op(api, 0x1, h) ? 1 : 0;
            }),
        row(
            kxclaims::op<&KXMMSnapAPI::getControlHostInfoByHostName>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                return op(api, "a host name long enough to be allocated", h);
            },
            {}, lookup("Unable to get control host information by hostname.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getControlHostInfoByArrayId>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                return op(api, "an array id long enough to be allocated", h);
            },
            {}, lookup("Unable to get control host information for ArrayId.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getControlHostByControlHostId>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                return op(api, 4, h);
            },
            {}, lookup("Unable to get control host information for ControlHostId.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getControlHostByClientId>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                return op(api, 4, h);
            },
            {}, lookup("Unable to get control host information for clientId.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getControlHostByClientName>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                return op(api, "a client name long enough to be allocated", h);
            },
            {}, lookup("Unable to get control host information by clientName.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getClientIdByControlHostId>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                int clientId = 0;
                return op(api, 4, clientId);
            },
            {}, lookup("Unable to get ClientId for controlHostId.")),
        row(
            kxclaims::op<&KXMMSnapAPI::getClientIdByControlHostName>, host, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                int clientId = 0;
                return op(api, "a host name long enough to be allocated", clientId);
            },
            {}, lookup("Unable to get ClientId for controlHostName.")),
        // Short texts: the configuration's key is "text".
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayConfigValueInt>,
            replyOf("KXMMSnapAPI::getControlHostByControlHostId", "Sound"), none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                int value = 0;
                return op(api, 4, "text", value);
            },
            {}, lookup(configLookup)),
        row(
            kxclaims::op<&KXMMSnapAPI::getArrayConfigValueStr>,
            replyOf("KXMMSnapAPI::getControlHostByControlHostId", "Sound"), none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                std::string value;
                return op(api, 4, "text", value);
            },
            {}, lookup(configLookup)),
        row(
            kxclaims::op<kxclaims::of<int(int, SMVolSnapInfo&)>(&KXMMSnapAPI::getArrayConfigs)>.which("of a record"),
            host, volSnapRecord,
            [](KXMMSnapAPI& api, SMVolSnapInfo& info, auto op) { return op(api, 4, info); }, {},
            lookup(configLookup)),
        // Emptied when the call begins (the automatic list: once the answer is in).
        row(
            kxclaims::op<&KXMMSnapAPI::getSnapShotEngineList>, replyOf("KXMMSnapAPI::getSnapShotEngineList"),
            [] { return std::vector<SMSnapShotEngineInfo>(1); },
            [](KXMMSnapAPI& api, std::vector<SMSnapShotEngineInfo>& list, auto op) {
                return op(api, list, 0);
            },
            {0}),
        row(
            kxclaims::op<&KXMMSnapAPI::getAutoSnapShotEngineList>, replyOf("KXMMSnapAPI::getAutoSnapShotEngineList"),
            [] { return std::vector<SMSnapShotEngineInfo>(1); },
            [](KXMMSnapAPI& api, std::vector<SMSnapShotEngineInfo>& list, auto op) {
                return op(api, list, 0);
            },
            {0, 1}),
        row(
            kxclaims::op<&KXMMSnapAPI::getSnapToSnapList>, replyOf("KXMMSnapAPI::getSnapToSnapList"),
            [] { return std::vector<SMSnapToSnapInfo>(1); },
            [](KXMMSnapAPI& api, std::vector<SMSnapToSnapInfo>& list, auto op) { return op(api, list, 0, 0); },
            {0}),
        row(
            kxclaims::op<&KXMMSnapAPI::getVolumeSnaps>, answerVolSnaps, [] { return SMVolSnapInfo(); },
            [](KXMMSnapAPI& api, SMVolSnapInfo& query, auto op) { return op(api, query); }),
        row(kxclaims::op<&KXMMSnapAPI::processVolSnapOperation>, answerVolSnaps, volSnapRecord,
            [](KXMMSnapAPI& api, SMVolSnapInfo& info, auto op) {
                return op(api, SM_OP_MOUNT_VOLUMES, info);
            }),
        row(kxclaims::op<&KXMMSnapAPI::updateVolumeSnaps>, answerVolSnaps, volSnapRecord,
            [](KXMMSnapAPI& api, SMVolSnapInfo& info, auto op) { return op(api, info); }),
        row(kxclaims::op<&KXMMSnapAPI::pruneVolumeSnapsForJob>, answerVolSnaps, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) { return op(api, 77, 0); }),
        row(kxclaims::op<&KXMMSnapAPI::getAppReplicationConfig>, replyOf("KXMMSnapAPI::getAppReplicationConfig"), none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                SMAppReplConfigInfo config;
                std::string text;
                return op(api, 7, 0, 0, h, config, text) == 0 ? 1 : 0;
            }),
        // The class's other operations (answered by the service's default reply where no row scripts one).
        row(
            kxclaims::op<kxclaims::of<int(SMControlHostInfo&)>(&KXMMSnapAPI::getArrayConfigs)>.which("of a host"), host,
            none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMControlHostInfo h;
                h.setControlHostId(4);
                return op(api, h);
            },
            {}, lookup(configLookup)),
        row(kxclaims::op<&KXMMSnapAPI::registerThirdPartyEngine>, answerRegistration, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                _SMThirdPartySnapInfo info;
                return op(api, 5, info);
            }),
        converting(row(
            kxclaims::op<&KXMMSnapAPI::updateDFMJobInfoList>, noScript,
            [] { return std::vector<SMDFMJobInfo>(2, dfmJob()); },
            [](KXMMSnapAPI& api, std::vector<SMDFMJobInfo>& jobs, auto op) { return op(api, std::move(jobs)); },
            {0})),
        row(
            kxclaims::op<&KXMMSnapAPI::addDataSetMembers>, replyOf("KXMMSnapAPI::addDataSetMembers"),
            [] { return std::vector<SMDataSetMemberInfo>(2); },
            [](KXMMSnapAPI& api, std::vector<SMDataSetMemberInfo>& members, auto op) { return op(api, members); },
            {2}),
        row(
            kxclaims::op<&KXMMSnapAPI::mapSnapDataSetMembers>, noScript,
            [] { return std::vector<SMSnapDataSetMemberMapInfo>(2); },
            [](KXMMSnapAPI& api, std::vector<SMSnapDataSetMemberMapInfo>& maps, auto op) {
                return op(api, maps);
            },
            {2}),
        row(kxclaims::op<&KXMMSnapAPI::activeSnapOperation>, noScript, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMActiveSnapInfoMsg record;
                return op(api, 5, SM_ACTIVE_SNAP_GET, record);
            }),
        row(kxclaims::op<&KXMMSnapAPI::processDetachVMDisk>, replyOf("KXMMSnapAPI::processDetachVMDisk"), none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMAppAwareSnapInfo record;
                return op(api, record);
            }),
        row(
            kxclaims::op<&KXMMSnapAPI::addAppReplicationConfig>, noScript, [] { return replicationConfig(); },
            [](KXMMSnapAPI& api, SMAppReplConfigInfo& config, auto op) {
                std::string text;
                return op(api, config, 0, text) == 0 ? 1 : 0;
            }),
        row(kxclaims::op<&KXMMSnapAPI::isReplicationEnabled>, noScript, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                bool enabled = false;
                int type = 0;
                std::string text;
                return op(api, 7, 0, enabled, type, text) == 0 ? 1 : 0;
            }),
        row(kxclaims::op<&KXMMSnapAPI::updateReplicaGroups>, replyOf("KXMMSnapAPI::updateReplicaGroups"), none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                SMArrayReplicaInfo replica;
                return op(api, 5, 0, 0, replica);
            }),
        row(kxclaims::op<&KXMMSnapAPI::getHostVolumeSizeDetails>,
            replyOf("KXMMSnapAPI::getHostVolumeSizeDetails"), none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                unsigned long long total = 0;
                unsigned long long used = 0;
                return op(api, 5, 0, total, used) == 0 ? 1 : 0;
            }),
        row(
            kxclaims::op<&KXMMSnapAPI::executePrePostCommandOnProxy>,
            replyOf("KXMMSnapAPI::executePrePostCommandOnProxy"),
            [] { return kLongText; },
            [](KXMMSnapAPI& api, std::string& text, auto op) {
                int result1 = 0;
                int result2 = 0;
                return op(api, 1, KXPrePostSnapCmdPhase{}, 5, result1, result2, text) == 0 ? 1
                                                                                                                    : 0;
            }),
        row(kxclaims::op<&KXMMSnapAPI::setSnapIndexMA>, noScript, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) { return op(api, 1, 2, 3, kLongText, 5) == 0 ? 1 : 0; }),
        row(kxclaims::op<&KXMMSnapAPI::checkManagedSnap>, noScript, none,
            [](KXMMSnapAPI& api, NoInput&, auto op) {
                int count = 0;
                int limit = 0;
                return op(api, 5, 1, 2, 3, 0, count, limit) == 0 ? 1 : 0;
            }),
        converting(row(
            kxclaims::op<&KXMMSnapAPI::addTestCloneDetailsReq>, noScript,
            [] { return std::vector<ISTestCloneInfo>(2, testClone()); },
            [](KXMMSnapAPI& api, std::vector<ISTestCloneInfo>& clones, auto op) {
                return op(api, clones, 1);
            },
            {2})),
        row(
            kxclaims::op<&KXMMSnapAPI::extendSnapVolumeMountList>, noScript,
            [] { return std::vector<ISVolMountRsrvInfo>(2, mountedVolume()); },
            [](KXMMSnapAPI& api, std::vector<ISVolMountRsrvInfo>& volumes, auto op) {
                return op(api, volumes, 1);
            },
            {2}),
        converting(row(kxclaims::op<&KXMMSnapAPI::updateVolumeProgress>, noScript, volumeProgress,
                       [](KXMMSnapAPI& api, std::vector<std::shared_ptr<ISSnapOpStat>>& stats, auto op) {
                           return op(api, stats, 1);
                       },
                       {2})),
    };
    // The entry points that run one operation on the caller's record, each named by its member.
    addEntryPoints<KXMMSnapAPI, SMVolSnapInfo>(
        table, [](const kxclaims::Label&) { return Script(answerVolSnaps); }, volSnapRecord,
        kxclaims::op<&KXMMSnapAPI::deleteVolumeSnaps>, kxclaims::op<&KXMMSnapAPI::mountVolumes>,
        kxclaims::op<&KXMMSnapAPI::unmountVolumes>, kxclaims::op<&KXMMSnapAPI::revertVolumeSnaps>,
        kxclaims::op<&KXMMSnapAPI::prepareVolumeSnaps>, kxclaims::op<&KXMMSnapAPI::reconVolumes>,
        kxclaims::op<&KXMMSnapAPI::prepareRemoteSnaps>, kxclaims::op<&KXMMSnapAPI::createRemoteSnaps>,
        kxclaims::op<&KXMMSnapAPI::deleteRemoteSnaps>);
    addEntryPoints<KXMMSProvAPI, MMSProvInfo>(
        table, xmlReplyOf, kxhostile::sprovrows::callersRecord, kxclaims::op<&KXMMSProvAPI::createLUN>,
        kxclaims::op<&KXMMSProvAPI::deleteLUN>, kxclaims::op<&KXMMSProvAPI::mapLUN>,
        kxclaims::op<&KXMMSProvAPI::unmapLUN>, kxclaims::op<&KXMMSProvAPI::resizeLUN>,
        kxclaims::op<&KXMMSProvAPI::resolveLunsToUsers>, kxclaims::op<&KXMMSProvAPI::getSProvInfo>,
        kxclaims::op<&KXMMSProvAPI::updateSProvInfo>);
    table.push_back(row<KXMMSProvAPI>(
        kxclaims::op<&KXMMSProvAPI::manageHost>, xmlReplyOf("KXMMSProvAPI::manageHost"),
        [] { return StorageProvisioning::MMSProvHostInfo(); },
        [](KXMMSProvAPI& api, StorageProvisioning::MMSProvHostInfo& h, auto op) { return op(api, h, 1); }));
    // The array entries are built before the notice is converted; the caller's ids stay as they were.
    table.push_back(notice(row<KXMMSProvAPI>(
        kxclaims::op<&KXMMSProvAPI::doDaCADForSnapArrays>, noScript,
        []() -> std::vector<int> {
            return {17, 4, 123456789};
        },
        [](KXMMSProvAPI& api, std::vector<int>& ids, auto op) { return op(api, ids, 0); }, {3})));
    return table;
}

class SnapAllocationFailure : public KxTest, public ::testing::WithParamInterface<Row> {
protected:
    void TearDown() override {
        CNMessageBase::observeDestruction(nullptr);
        CNMessageBase::clearTestRecords();
        KxTest::TearDown();
    }

    // One run on a fresh service, profile and object, with the allocation `arm` names failing.
    kxhostile::SweepStep step(const Row& r, const kxhostile::SweepArm& arm, SnapRun& got) {
        kxsim::resetTestPlatform();
        MDLock::resetUnheldReleaseCount();
        sim = std::make_unique<kxsim::SimService>();
        std::set<const CNMessageBase*> delivered;
        r.script(*sim, delivered);
        CNMessageBase::observeDestruction([&delivered](const CNMessageBase& m) { delivered.erase(&m); });
        KxEventCapture::clear();
        kxhostile::SweepStep s;
        kxclaims::SpanUnderWords asWorded(r.name, *sim);
        asWorded.watch(got);
        arm.watch(got, s.met);
        kxhostile::callCatching(s, [&] { r.call(got); });
        CNMessageBase::observeDestruction(nullptr);
        if (s.fault.empty()) {
            s.fault = kxhostile::spanFault(got, got.reported, asWorded.broken());
        }
        if (s.fault.empty()) {
            s.fault = faults(r, arm, s.met, got, delivered.size());
        }
        return s;
    }

    // What is wrong with one run, empty when nothing.
    std::string faults(const Row& r, const kxhostile::SweepArm& arm, bool met, const SnapRun& got,
                       size_t undeleted) const {
        std::string found;
        auto expect = [&found](bool sound, const std::string& what) {
            if (!sound) {
                found += "\n  " + what;
            }
        };
        expect(got.result == 0 || got.result == 1, "result " + std::to_string(got.result));
        expect(arm.form.has_value() || got.result == 1, "the scripted reply does not answer the operation");
        expect(sim->outstanding() == 0, "received records not released");
        expect(undeleted == 0, "reply messages not deleted");
        if (met && got.result == 0) {
            // Memory that runs out in the transport fails the exchange: the operation's own failure (651).
            expect(std::find(r.lastErrors.begin(), r.lastErrors.end(), got.lastError) != r.lastErrors.end(),
                   "last error " + std::to_string(got.lastError));
            expect(got.lastError != MM_ERR_NO_MEMORY || KxEventCapture::count(kNoMemoryEvent) >= 1,
                   "error 105 without the out-of-memory event");
            if (arm.form == kxhostile::FailedAllocation::Throwing && got.code != r.sendFailureCode) {
                expect(got.code == 60320, "class code " + std::to_string(got.code));
                expect(std::find(r.failureTexts.begin(), r.failureTexts.end(), got.text) != r.failureTexts.end(),
                       "class text \"" + got.text + "\"");
            }
            expect(got.entries < 0 ||
                       std::find(r.afterFailure.begin(), r.afterFailure.end(), got.entries) != r.afterFailure.end(),
                   "the caller's list holds " + std::to_string(got.entries));
        }
        return found;
    }
};

TEST_P(SnapAllocationFailure, NoExceptionLeavesAndTheFailureIsReported) {
    const Row& r = GetParam();
    kxhostile::sweepEveryAllocation<SnapRun>(
        r.name.text(), [] { return SnapRun(); },
        [&](const kxhostile::SweepArm& arm, SnapRun& got) { return step(r, arm, got); },
        [](const SnapRun& got) { return got.result == 1; },
        [](const SnapRun& want, const SnapRun& got, const std::string& label) {
            // A success despite a failed allocation hands out what a run without the failure hands out.
            EXPECT_EQ(got.entries, want.entries) << label;
        });
}

INSTANTIATE_TEST_SUITE_P(Operations, SnapAllocationFailure, ::testing::ValuesIn(rows()), sweepCaseName<Row>);

// A provisioning record each of whose formatted texts is long enough to be allocated: the longest
// operation name, an error text, seven LUNs.
MMSProvInfo formattedRecord() {
    using namespace StorageProvisioning;
    MMSProvInfo info = kxhostile::sprovrows::callersRecord();
    writeInt64(
        *readNestedCreating(info, SPROV_INFO_REQUEST, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS, AccessorFlag::Clear),
        SPROV_REQUEST_OP_TYPE, SPROV_OP_RESOLVE_LUNS_TO_USERS);
    writeText(info, SPROV_INFO_ERROR_TEXT, kLongText);
    const std::vector<CNMessageBase> luns(7, MMSProvLUNInfo());
    const XmlField& l = SPROV_INFO_LUNS;
    info.setlistobject(l.index, l.tag, &luns, l.msgTag, l.fieldId);
    return info;
}

// The caller's copy of a formatter's argument, which it makes before the call: built where the sweep
// neither counts nor fails allocations, straight into the argument.
MMSProvInfo callersCopy(const MMSProvInfo& record) {
    kxsim::UncountedAllocations uncounted;
    return MMSProvInfo(record);
}

// A formatter: what it returned and left in `out` are one text (result 1), or both empty (result 0,
// the failure: a log drops a line it cannot format); anything else is -1. No event, no last error.
kxalloc::Row formatterRow(const char* label, std::string (*format)(const MMSProvInfo&, std::string&)) {
    return {label, kxalloc::FailedAllocation::Throwing, 0, 0, 0, [format](kxalloc::Attempt& run) {
                const MMSProvInfo record = formattedRecord();
                std::string out = kLongText;
                run.arm();
                const std::string text = format(record, out);
                run.done(text.empty() && out.empty() ? 0 : text == out ? 1 : -1);
                run.handed = text;
            }};
}

class ProvisioningTexts : public KxTest {};

TEST_F(ProvisioningTexts, FormattedOrCopiedWithoutAnExceptionWhateverAllocationFails) {
    kxalloc::runRows(
        *sim,
        {formatterRow("getSProvOpTypeStr",
                      [](const MMSProvInfo& r, std::string& out) { return getSProvOpTypeStr(callersCopy(r), out); }),
         formatterRow("getRequestInfoStr",
                      [](const MMSProvInfo& r, std::string& out) { return getRequestInfoStr(callersCopy(r), out, 0); }),
         formatterRow("getSProvInfoStr",
                      [](const MMSProvInfo& r, std::string& out) { return getSProvInfoStr(callersCopy(r), out); }),
         // The caller's text stays as it was (empty here), the code is still the answer: result 0, with
         // the event and last error 105.
         {kxclaims::op<&KXMMSnapFrame::getErrCodeAndString>, kxalloc::FailedAllocation::Throwing, 0, 1,
          MM_ERR_NO_MEMORY, [](kxalloc::Attempt& run, auto op) {
              KXMMSnapAPI api(KXMMPlatform::Client);
              ISArrayInfo array;
              (void)api.getArrayInfoByArrayNum(0, array);  // refused with 103, whose catalogue text is long
              std::string text;
              run.arm();
              run.call(api, [&] {
                  const int code = op(api, text);
                  return code != 103 ? -1 : text.empty() ? 0 : 1;
              });
              run.handed = text;
          }}});
}

}  // namespace
