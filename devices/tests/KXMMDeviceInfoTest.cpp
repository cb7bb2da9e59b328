// Devices and device controllers, and the media agent's device configuration replies, through the
// simulated service.

#include <cstring>
#include <string>
#include <vector>

#include "devices/KXMMDeviceInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Gives the fields different values, so that two exchanged fields show up when the tests compare
// the sent record byte for byte.
MMDeviceControllerParams controllerParams(int id, const char* text) {
    MMDeviceControllerParams c;
    c.attr1 = 1;
    c.attr3 = 3;
    c.controllerId = id;
    std::strcpy(c.text1, text);
    std::strcpy(c.text2, "second");
    std::strcpy(c.text3, "third");
    // Needs more than 32 bits, so a copy through a narrower type would lose it and the byte
    // comparison would fail.
    c.value4 = 1LL << 40;
    c.value5 = 5;
    return c;
}

// Builds both the entries the service sends and the values expected from them. text2 stays empty
// here; the device list reply fills it in one entry to test the cut.
MMDeviceControllerMsg listedController(int first, const char* text) {
    MMDeviceControllerMsg c;
    c.value1 = first;
    c.value5 = 50;
    std::strcpy(c.text1, text);
    std::strcpy(c.text3, "t3");
    c.value6 = 60;
    return c;
}

// Compares unused bytes and the space behind terminators too, so it fits only records that start
// from the same defaults, as those of listedController do.
bool same(const MMDeviceControllerMsg& a, const MMDeviceControllerMsg& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class DeviceInfo : public KxTest {
protected:
    // Two devices: the first with two controllers, the second with none.
    void answerDevices() {
        sim->answer<MMGetDeviceListResp>(MM_GET_DEVICE_LIST_REQ, [](MMGetDeviceListResp& r, kxsim::SimDecoder& d) {
            MMDeviceInfo* devices = d.array(&r.devices.items, 2);
            r.devices.count = 2;
            for (int i = 0; i < 2; ++i) {
                devices[i].deviceId = 10 + i;
                // Filled to the last byte, so the name arrives without a terminator and the
                // receiver has to place one.
                std::memset(devices[i].deviceName, 'd', sizeof devices[i].deviceName);
                for (int a = 0; a < 10; ++a) {
                    // Gives every attribute of both devices its own number: index 3 is 103 in the
                    // first device and 203 in the second. A value from the wrong index or the
                    // wrong device is recognised at once.
                    devices[i].attr[a] = 100 * (i + 1) + a;
                }
                devices[i].value1 = 7 + i;
            }
            // Only the first device gets an array. The second keeps a count of 0 and no entries,
            // which is the case of a device without controllers.
            MMDeviceControllerMsg* ctrls = d.array(&devices[0].controllers.items, 2);
            ctrls[0] = listedController(1, "c1");
            ctrls[1] = listedController(2, "c2");
            // Only the second entry has a full text, so the first can still be compared whole
            // against a fresh record.
            std::memset(ctrls[1].text2, 'x', sizeof ctrls[1].text2);
            devices[0].controllers.count = 2;
        });
    }
};

// addDevice uses the caller's records in both directions: they go out in the request, and the ids
// and the name from the reply are written into them. That happens after a service error as well,
// where only the result and the last error differ.
TEST_F(DeviceInfo, AddDeviceSendsBothRecordsAndTakesBackIdsAndName) {
    sim->answer<MMAddDeviceResp>(
        MM_ADD_DEVICE_REQ,
        [](MMAddDeviceResp& r, kxsim::SimDecoder&) {
            r.deviceId = 31;
            r.controllerId = 32;
            std::memset(r.deviceName, 'n', sizeof r.deviceName);
        },
        MM_ADD_DEVICE_RESP);
    KXMMDeviceInfo api(KXMMPlatform::Client);
    for (bool serviceError : {false, true}) {
        SCOPED_TRACE(serviceError ? "service error" : "success");
        MMDeviceParams device;
        std::strcpy(device.deviceName, "dev");
        device.attr2 = 22;
        MMDeviceControllerParams controller = controllerParams(0, "path");
        // Copies are taken before the call because the call overwrites the ids and the device
        // name. The request has to match what the records held before.
        const MMDeviceParams sentDevice = device;
        const MMDeviceControllerParams sentController = controller;
        if (serviceError) {
            sim->replyServiceError(44, "device exists");
        }
        EXPECT_EQ(api.addDevice(device, controller, 9), serviceError ? -1 : 0);
        EXPECT_EQ(device.deviceId, 31);
        EXPECT_EQ(controller.controllerId, 32);
        // The reply's 128 bytes become 127 characters and a terminator, and they replace the "dev"
        // that the caller passed.
        EXPECT_EQ(std::string(device.deviceName), std::string(127, 'n'));
        // The reply brings back only ids and name; the other fields of the caller's record keep
        // their values.
        EXPECT_EQ(device.attr2, 22);
        EXPECT_EQ(lastError(api), serviceError ? 44 : 0);

        const kxsim::SimRequest& r = sim->last();
        EXPECT_EQ(r.type, MM_ADD_DEVICE_REQ);
        ASSERT_EQ(r.bytes.size(), sizeof(MMAddDeviceReq));
        const auto q = r.as<MMAddDeviceReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        // The request is compared with the saved copy, since the record itself now holds the id
        // and name from the reply.
        EXPECT_EQ(std::memcmp(&q.device, &sentDevice, sizeof sentDevice), 0);
        EXPECT_EQ(std::memcmp(&q.controller, &sentController, sizeof sentController), 0);
        EXPECT_EQ(q.value, 9);
    }
}

TEST_F(DeviceInfo, AddControllerSendsTheRecordAlone) {
    sim->answer<MMAddDeviceControllerResp>(
        MM_ADD_DEVICE_CONTROLLER_REQ, [](MMAddDeviceControllerResp& r, kxsim::SimDecoder&) { r.controllerId = 41; },
        MM_ADD_DEVICE_CONTROLLER_RESP);
    KXMMDeviceInfo api(KXMMPlatform::Client);
    const MMDeviceControllerParams controller = controllerParams(0, "p");
    int id = 0;
    // The first argument does not travel. The request holds the controller record, compared whole
    // below, and its size leaves no room for the 999 beyond the declared message.
    EXPECT_EQ(api.addDeviceController(999, controller, id), 0);
    EXPECT_EQ(id, 41);
    const auto q = sim->last().as<MMAddDeviceControllerReq>();
    ASSERT_EQ(sim->last().bytes.size(), sizeof(MMAddDeviceControllerReq));
    EXPECT_EQ(std::memcmp(&q.controller, &controller, sizeof controller), 0);

    // Cleared so that the 41 after the service error is known to come from the second reply.
    id = 0;
    sim->replyServiceError(45, "no device");
    EXPECT_EQ(api.addDeviceController(1, controller, id), -1);
    EXPECT_EQ(id, 41);
    EXPECT_EQ(lastError(api), 45);
}

// The calls fall into two groups, those that send an id alone and those that send an id and a
// value. The enable and disable methods send the same request as the matching status method, with
// 1 or 0 as the value.
TEST_F(DeviceInfo, SimpleChangesSendTheirIdsAndValues) {
    KXMMDeviceInfo api(KXMMPlatform::Client);
    struct Case {
        const char* what;
        // Bound to its arguments, so the loop can make the same call twice, once for success and
        // once for a service error.
        kxcall::Callable<int()> call;
        unsigned long type;
        int first;
        int second;  // -1: the request has only the id
    } cases[] = {
        {"remove device", [&] { return api.removeDevice(5); }, MM_REMOVE_DEVICE_REQ, 5, -1},
        {"remove controller", [&] { return api.removeDeviceController(6); }, MM_REMOVE_DEVICE_CONTROLLER_REQ, 6, -1},
        {"device status", [&] { return api.setDeviceStatus(5, true); }, MM_SET_DEVICE_STATUS_REQ, 5, 1},
        {"enable device", [&] { return api.enableDevice(5); }, MM_SET_DEVICE_STATUS_REQ, 5, 1},
        {"disable device", [&] { return api.disableDevice(5); }, MM_SET_DEVICE_STATUS_REQ, 5, 0},
        {"controller status", [&] { return api.setDeviceControllerStatus(6, false); },
         MM_SET_DEVICE_CONTROLLER_STATUS_REQ, 6, 0},
        {"enable controller", [&] { return api.enableDeviceController(6); }, MM_SET_DEVICE_CONTROLLER_STATUS_REQ, 6, 1},
        {"disable controller", [&] { return api.disableDeviceController(6); }, MM_SET_DEVICE_CONTROLLER_STATUS_REQ, 6,
         0},
        {"dru id", [&] { return api.setDruId(5, 70); }, MM_SET_DRU_ID_FOR_DEVICE_REQ, 5, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        const kxsim::SimRequest& r = sim->last();
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.header().magic, MMS2MAGIC);
        // The requests are all read through the two-value layout. For those that carry an id alone
        // only the first value is meaningful, which is why the second is checked just where the
        // table gives one.
        const auto q = r.as<MMDeviceTwoValueReq>();
        EXPECT_EQ(q.first, c.first);
        if (c.second >= 0) {
            ASSERT_EQ(r.bytes.size(), sizeof(MMDeviceTwoValueReq));
            EXPECT_EQ(q.second, c.second);
        }
        sim->replyServiceError(46, "refused");
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(lastError(api), 46);
    }
}

TEST_F(DeviceInfo, RenameBoundsTheNameAndNeedsOne) {
    KXMMDeviceInfo api(KXMMPlatform::Client);
    // A missing name is refused before anything is sent, whereas updateDeviceController below
    // takes null texts as empty ones.
    EXPECT_EQ(api.renameDevice(5, nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());
    std::string name(200, 'r');
    EXPECT_EQ(api.renameDevice(5, name.data()), 0);
    const auto q = sim->last().as<MMRenameDeviceReq>();
    EXPECT_EQ(sim->last().type, MM_RENAME_DEVICE_REQ);
    EXPECT_EQ(q.deviceId, 5);
    // The 200 characters are cut to 127, which leaves the last byte of the field for the
    // terminator.
    EXPECT_EQ(std::string(q.deviceName), name.substr(0, 127));
}

TEST_F(DeviceInfo, ControllerUpdateSendsBoundedTexts) {
    sim->answer<MMUpdateDeviceControllerResp>(MM_UPDATE_DEVICE_CONTROLLER_REQ, {}, MM_UPDATE_DEVICE_CONTROLLER_RESP);
    KXMMDeviceInfo api(KXMMPlatform::Client);
    // Each text is longer than its field: the first and third are cut to 1023 characters, the
    // second to 2047. The different letters show whether two texts were exchanged.
    std::string a(1100, 'a'), b(2100, 'b'), c(1100, 'c');
    EXPECT_EQ(api.updateDeviceController(6, a.data(), b.data(), c.data(), 8), 0);
    auto q = sim->last().as<MMUpdateDeviceControllerReq>();
    EXPECT_EQ(q.controllerId, 6);
    EXPECT_EQ(std::string(q.text1), a.substr(0, 1023));
    EXPECT_EQ(std::string(q.text2), b.substr(0, 2047));
    EXPECT_EQ(std::string(q.text3), c.substr(0, 1023));
    EXPECT_EQ(q.value, 8);
    // Null texts are accepted and sent as empty strings, so this call does not leave the stored
    // texts out of the request; it sends blanks in their place.
    EXPECT_EQ(api.updateDeviceController(6, nullptr, nullptr, nullptr, 0), 0);
    q = sim->last().as<MMUpdateDeviceControllerReq>();
    EXPECT_STREQ(q.text1, "");
    EXPECT_STREQ(q.text2, "");
    EXPECT_STREQ(q.text3, "");
}

// The two keys differ, and the middle flag differs from its neighbours, so an exchange involving
// the middle flag or the keys would be noticed.
TEST_F(DeviceInfo, StatusByDeviceSendsKeysAndFlagsInOrder) {
    KXMMDeviceInfo api(KXMMPlatform::Client);
    EXPECT_EQ(api.setDevCtrlStatusByDevice(3, 4, true, false, true), 0);
    const auto q = sim->last().as<MMSetDevCtrlStatusByDeviceReq>();
    EXPECT_EQ(sim->last().type, MM_SET_DEV_CTRL_STATUS_BY_DEVICE_REQ);
    EXPECT_EQ(q.first, 3);
    EXPECT_EQ(q.second, 4);
    EXPECT_EQ(q.status.first, 1);
    EXPECT_EQ(q.status.second, 0);
    EXPECT_EQ(q.status.third, 1);
}

TEST_F(DeviceInfo, ConfiguredListSendsControllersAndFirstValues) {
    // Holds what the request pointed to, copied out while the request was being handled.
    struct Seen {
        uint32_t count = 0;
        std::vector<MMConfigDeviceControllerInfo> entries;
    };
    // Shared with the function registered below, which stays with the simulated service and must
    // not be left holding a reference to a local.
    auto seen = std::make_shared<Seen>();
    sim->inspect<MMConfigDeviceControllerReq>(
        MM_CONFIG_DEVICE_CONTROLLER_REQ, [seen](const MMConfigDeviceControllerReq& q, kxsim::SimRequest&) {
            seen->count = q.controllers.count;
            // The entries lie behind a pointer in the message. They are copied here so that the
            // checks after the call need not follow a pointer into memory that belonged to the
            // sender.
            seen->entries.assign(q.controllers.items, q.controllers.items + q.controllers.count);
        });
    KXMMDeviceInfo api(KXMMPlatform::Client);
    // The entries set more values than are expected to arrive: value2 and value4 in the first,
    // value3 in the second.
    std::vector<MMConfigDeviceControllerInfo> list(2);
    list[0].controller = controllerParams(1, "first");
    list[0].value1 = 11;
    list[0].value2 = 12;
    list[0].value4 = 14;
    list[1].controller = controllerParams(2, "second");
    list[1].value1 = 21;
    list[1].value3 = 23;
    EXPECT_EQ(api.configDeviceControllerList(77, list), 0);
    const auto q = sim->last().as<MMConfigDeviceControllerReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.key, 77);
    EXPECT_EQ(q.value1, 0);
    EXPECT_EQ(q.value2, 0);
    ASSERT_EQ(seen->count, 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MMConfigDeviceControllerInfo& e = seen->entries[i];
        EXPECT_EQ(std::memcmp(&e.controller, &list[i].controller, sizeof e.controller), 0);
        EXPECT_EQ(e.value1, list[i].value1);
        // Only the controller and value1 of an entry are sent. The 12, 14 and 23 set above must
        // arrive as 0.
        EXPECT_EQ(e.value2, 0);
        EXPECT_EQ(e.value3, 0);
        EXPECT_EQ(e.value4, 0);
    }

    list.clear();
    // An empty list is not an error and is not skipped: the request still goes out, with a count
    // of 0.
    EXPECT_EQ(api.configDeviceControllerList(78, list), 0);
    EXPECT_EQ(seen->count, 0u);

    sim->replyServiceError(47, "bad key");
    EXPECT_EQ(api.configDeviceControllerList(79, list), -1);
    EXPECT_EQ(lastError(api), 47);
}

TEST_F(DeviceInfo, ConfiguredListWithoutMemorySendsNothing) {
    KXMMDeviceInfo api(KXMMPlatform::Client);
    std::vector<MMConfigDeviceControllerInfo> list(1);
    // Makes an array allocation fail, here the one for the entries that go into the request.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.configDeviceControllerList(1, list), -1);
    std::string text;
    EXPECT_EQ(lastError(api, &text), MM_ERR_NO_MEMORY);
    EXPECT_EQ(text, MM_ERR_NO_MEMORY_TEXT);
    // The failure is reported in two places, as the object's last error and as one event, and it
    // comes before the send, so the service sees nothing.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_TRUE(sim->requests().empty());
}

// The list is copied with two levels of arrays, devices and the controllers of each, which the
// caller owns until freeDeviceList. A service error still hands over the complete list, so it has
// to be released after a result of -1 too.
TEST_F(DeviceInfo, DeviceListCopiesDevicesWithTheirOwnControllers) {
    answerDevices();
    KXMMDeviceInfo api(KXMMPlatform::Client);
    for (bool serviceError : {false, true}) {
        SCOPED_TRACE(serviceError ? "service error" : "success");
        if (serviceError) {
            sim->replyServiceError(48, "partial");
        }
        MMDeviceInfo* devices = nullptr;
        int count = 0;
        EXPECT_EQ(api.getDeviceList(devices, count), serviceError ? -1 : 0);
        EXPECT_EQ(lastError(api), serviceError ? 48 : 0);
        ASSERT_EQ(count, 2);
        ASSERT_NE(devices, nullptr);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(devices[i].deviceId, 10 + i);
            EXPECT_EQ(std::string(devices[i].deviceName), std::string(127, 'd'));
            for (int a = 0; a < 10; ++a) {
                // The attribute at index 3 is not passed on: the reply holds 103 and 203 there,
                // and the caller sees 0. The other nine arrive unchanged.
                EXPECT_EQ(devices[i].attr[a], a == 3 ? 0 : 100 * (i + 1) + a);
            }
            EXPECT_EQ(devices[i].value1, 7 + i);
        }
        ASSERT_EQ(devices[0].controllers.count, 2u);
        EXPECT_TRUE(same(devices[0].controllers.items[0], listedController(1, "c1")));
        EXPECT_EQ(devices[0].controllers.items[1].value6, 60);
        // The full text of 2048 bytes is cut to 2047 characters. The entry differs from
        // listedController in this text, so it is checked by field.
        EXPECT_EQ(std::string(devices[0].controllers.items[1].text2), std::string(2047, 'x'));
        // No controllers: an empty array of the entry's own.
        EXPECT_EQ(devices[1].controllers.count, 0u);
        EXPECT_NE(devices[1].controllers.items, nullptr);

        api.freeDeviceList(devices, count);
        // The release takes the pointer by reference and clears it, which is what makes a repeated
        // call harmless.
        EXPECT_EQ(devices, nullptr);
        api.freeDeviceList(devices, count);  // the second release does nothing
    }
    EXPECT_EQ(sim->last().type, MM_GET_DEVICE_LIST_REQ);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMGetDeviceListReq));
}

// Two cases without a list end differently. On the central server the call succeeds without
// sending a request and sets the pointer to null and the count to 0. On a client that receives no
// answer it fails and leaves both as they were.
TEST_F(DeviceInfo, DeviceListIsEmptyOnTheCentralServerAndWithoutAnswer) {
    onCentralServer();
    KXMMDeviceInfo central(KXMMPlatform::CentralServer);
    // Stands for a value the caller had before; it is only compared by address and must never be
    // released.
    MMDeviceInfo marker;
    MMDeviceInfo* devices = &marker;
    int count = 5;
    EXPECT_EQ(central.getDeviceList(devices, count), 0);
    EXPECT_EQ(devices, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sim->requests().empty());

    KXMMDeviceInfo api(KXMMPlatform::Client);
    devices = &marker;
    count = 5;
    // The request can go out, but no reply arrives, so there is nothing to hand over and the -1
    // comes with untouched outputs.
    sim->failReceive(129);
    EXPECT_EQ(api.getDeviceList(devices, count), -1);
    EXPECT_EQ(devices, &marker);
    EXPECT_EQ(count, 5);
}

TEST_F(DeviceInfo, DeviceListAllocationFailuresHandOverNothing) {
    answerDevices();
    KXMMDeviceInfo api(KXMMPlatform::Client);
    // The device array, then the first and the second device's controller arrays.
    for (int nth : {1, 2, 3}) {
        SCOPED_TRACE(nth);
        // Events add up over the rounds, and each round expects exactly one.
        KxEventCapture::clear();
        kxsim::failArrayAllocation(nth);
        MMDeviceInfo* devices = nullptr;
        int count = 9;
        EXPECT_EQ(api.getDeviceList(devices, count), -1);
        EXPECT_EQ(devices, nullptr);
        // The count starts at 9, so 0 shows that it was written. A list that fails halfway is
        // reported as no list at all, even when the device array had already been allocated.
        EXPECT_EQ(count, 0);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(api), 0) << "the last error is not changed";
    }
}

// The controllers arrive as one flat array that the caller releases with delete[], also after a
// service error. The two ids are sent in the order of the arguments.
TEST_F(DeviceInfo, MountPathControllersAreCheckedAndHandedOver) {
    sim->answer<MMGetControlersForMountPathResp>(MM_GET_CONTROLERS_FOR_MOUNT_PATH_REQ,
                                                 [](MMGetControlersForMountPathResp& r, kxsim::SimDecoder& d) {
                                                     MMDeviceControllerMsg* items = d.array(&r.controllers.items, 2);
                                                     items[0] = listedController(1, "m1");
                                                     items[1] = listedController(2, "m2");
                                                     std::memset(items[1].text3, 'z', sizeof items[1].text3);
                                                     r.controllers.count = 2;
                                                 });
    KXMMDeviceInfo api(KXMMPlatform::Client);
    for (bool serviceError : {false, true}) {
        SCOPED_TRACE(serviceError ? "service error" : "success");
        if (serviceError) {
            sim->replyServiceError(49, "no such mount path");
        }
        MMDeviceControllerMsg* list = nullptr;
        int count = 0;
        EXPECT_EQ(api.getDeviceControllersForMountPath(4, 5, list, count), serviceError ? -1 : 0);
        EXPECT_EQ(lastError(api), serviceError ? 49 : 0);
        ASSERT_EQ(count, 2);
        EXPECT_TRUE(same(list[0], listedController(1, "m1")));
        // The field holds 1024 bytes without a terminator, of which 1023 characters are kept.
        EXPECT_EQ(std::string(list[1].text3), std::string(1023, 'z'));
        delete[] list;
        const auto q = sim->last().as<MMGetControlersForMountPathReq>();
        EXPECT_EQ(sim->last().type, MM_GET_CONTROLERS_FOR_MOUNT_PATH_REQ);
        EXPECT_EQ(q.first, 4);
        EXPECT_EQ(q.second, 5);
    }

    sim->answer<MMGetControlersForMountPathResp>(MM_GET_CONTROLERS_FOR_MOUNT_PATH_REQ);
    // The pointer starts at this object to show that an empty reply sets it to null.
    // KXMMCopyManager's lists behave differently: there an empty reply leaves the pointer alone.
    MMDeviceControllerMsg marker;
    MMDeviceControllerMsg* list = &marker;
    int count = 3;
    EXPECT_EQ(api.getDeviceControllersForMountPath(4, 5, list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(DeviceInfo, MountPathControllersAreReleasedOnTheCentralServerToo) {
    onCentralServer();
    sim->answer<MMGetControlersForMountPathResp>(MM_GET_CONTROLERS_FOR_MOUNT_PATH_REQ,
                                                 [](MMGetControlersForMountPathResp& r, kxsim::SimDecoder& d) {
                                                     // The single entry is written straight into the
                                                     // array that the decoder returns; the count still
                                                     // has to be set by hand.
                                                     d.array(&r.controllers.items, 1)[0] = listedController(1, "m1");
                                                     r.controllers.count = 1;
                                                 });
    KXMMDeviceInfo api(KXMMPlatform::CentralServer);
    MMDeviceControllerMsg* list = nullptr;
    int count = 0;
    EXPECT_EQ(api.getDeviceControllersForMountPath(1, 2, list, count), 0);
    EXPECT_EQ(count, 1);
    delete[] list;
    // The fixture checks that the received record was released.
}

// Covers two replies that a media agent sends, which have the same arguments and the same layout
// and differ in their message type. The tests run over the table below, so both replies are held
// to the same checks.
class DeviceConfigReplies : public KxTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the lines after it use the simulated service it
        // provides.
        KxTest::SetUp();
        onMediaAgent();
        // Each reply seen as its own message's record.
        const auto seeErrorText = [](const auto& q, kxsim::SimRequest& r) {
            // The error text is a pointer in the message, so it is read while the request is being
            // handled and stored as a string. A null pointer is given a visible word, which keeps
            // it apart from an empty text.
            r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
        };
        sim->inspect<MMDeviceConfigKXMAResp>(MM_DEVICE_CONFIG_KXMA_RESP, seeErrorText);
        sim->inspect<MMDeviceDeconfigKXMAResp>(MM_DEVICE_DECONFIG_KXMA_RESP, seeErrorText);
    }
    struct Reply {
        // Sent on the table's arguments; its words give the lock's part.
        kxclaims::Called<int(KXMMDeviceInfo&, const char*, bool, int, char*, int, int, bool, bool, bool)> operation;
        // The message type that the operation has to send, compared with the recorded request.
        unsigned long type;
    };
    inline static const Reply kReplies[] = {
        {kxclaims::op<&KXMMDeviceInfo::deviceConfigKXMAResp>, MM_DEVICE_CONFIG_KXMA_RESP},
        {kxclaims::op<&KXMMDeviceInfo::deviceDeconfigKXMAResp>, MM_DEVICE_DECONFIG_KXMA_RESP},
    };
};

TEST_F(DeviceConfigReplies, SendTheHeadValuesAndFlags) {
    KXMMDeviceInfo api(KXMMPlatform::MediaAgent);
    char message[] = "controller offline";
    for (const Reply& c : kReplies) {
        SCOPED_TRACE(c.operation);
        kxclaims::CallUnderWords asWorded(c.operation, api, sim.get());
        // The last two numbers are 7 and 9 and the flags alternate, so the checks below can tell
        // which argument went into which field.
        EXPECT_EQ(asWorded([&] { return c.operation(api, "tag-7", false, 33, message, 7, 9, true, false, true); }), 0);
        const kxsim::SimRequest& r = sim->last();
        EXPECT_EQ(r.type, c.type);
        // The size and the layout of the configuration reply are used for both messages, so the
        // two structures have to stay alike.
        ASSERT_EQ(r.bytes.size(), sizeof(MMDeviceConfigKXMAResp));
        const auto q = r.as<MMDeviceConfigKXMAResp>();
        EXPECT_STREQ(q.head.requestTag, "tag-7");
        EXPECT_EQ(q.head.success, 0);
        EXPECT_EQ(q.head.errorCode, 33);
        EXPECT_EQ(r.texts.at("error"), "controller offline");
        EXPECT_EQ(q.second, 9);
        EXPECT_EQ(q.first, 7);
        EXPECT_EQ(q.status.first, 1);
        EXPECT_EQ(q.status.second, 0);
        EXPECT_EQ(q.status.third, 1);

        // No error text: none travels.
        char empty[] = "";
        // A new guard for the second call, since each one goes with a single call and the lock's
        // state around it.
        kxclaims::CallUnderWords again(c.operation, api, sim.get());
        EXPECT_EQ(again([&] { return c.operation(api, "tag-8", true, 0, empty, 1, 2, false, false, false); }), 0);
        // An empty text is sent as a null pointer and not as a pointer to an empty string.
        EXPECT_EQ(sim->last().texts.at("error"), "<null>");
        EXPECT_EQ(sim->last().as<MMDeviceConfigKXMAResp>().head.success, 1);
    }
}

// Every return leaves the lock as the reply's words say, the refusals and failures too.
TEST_F(DeviceConfigReplies, HoldToTheirWordsOnEveryReturn) {
    KXMMDeviceInfo api(KXMMPlatform::MediaAgent);
    for (const Reply& c : kReplies) {
        SCOPED_TRACE(c.operation);
        // The checks for an empty request list must not see what the previous reply of the table
        // left behind.
        sim->clearRecords();
        // No tag: nothing is sent.
        kxclaims::CallUnderWords noTag(c.operation, api, sim.get());
        EXPECT_EQ(noTag([&] { return c.operation(api, nullptr, true, 0, nullptr, 1, 2, true, true, true); }), -1);
        EXPECT_TRUE(sim->requests().empty());

        // No memory for the error text.
        char message[] = "failed";
        kxclaims::CallUnderWords noMemory(c.operation, api, sim.get());
        // Set up directly before the call and after the guard was built, so the failure is there
        // for the operation. The message must not be empty, because an empty one is sent as null
        // and would not need the copy.
        kxsim::failArrayAllocation();
        EXPECT_EQ(noMemory([&] { return c.operation(api, "tag", false, 1, message, 1, 2, true, true, true); }), -1);
        EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
        EXPECT_TRUE(sim->requests().empty());

        // A failed send.
        sim->failSend(129);
        kxclaims::CallUnderWords failedSend(c.operation, api, sim.get());
        EXPECT_EQ(failedSend([&] { return c.operation(api, "tag", true, 0, nullptr, 1, 2, true, true, true); }), -1);
        EXPECT_EQ(lastError(api), MM_ERR_SEND);
    }
}

}  // namespace
