#include "Device.h"

DeviceListener::~DeviceListener() = default;
#ifdef BREAK_VTABLE
void DeviceListener::removed(int) {}
#endif
void DeviceListener::changed(int) {}

DeviceApi::DeviceApi(int platform) : m_platform(platform) {}
DeviceApi::~DeviceApi() = default;
#ifdef BREAK_RETURN_TYPE
long DeviceApi::count() const {
#else
int DeviceApi::count() const {
#endif
    return m_platform;
}
int DeviceApi::get(int id, DeviceRecord& record) {
    record = {id, 0};
    return known(id) ? 0 : -1;
}
#ifndef BREAK_REMOVAL
int DeviceApi::remove(int id) { return known(id) ? 0 : -1; }
#endif
#ifdef BREAK_PARAMETER_TYPE
int DeviceApi::rename(int id, const DeviceName&) {
#else
int DeviceApi::rename(int id, const char*) {
#endif
    return known(id) ? 0 : -1;
}
void DeviceApi::watch(DeviceListener& listener) { listener.changed(m_platform); }
#ifdef ADD_OPERATION
int DeviceApi::add(const DeviceRecord& record) { return known(record.id) ? -1 : 0; }
#endif
bool DeviceApi::known(int id) const { return id > 0; }
