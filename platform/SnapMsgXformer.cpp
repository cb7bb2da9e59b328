/*
 * Converts snapshot wrappers to XDR records and back, and frees the texts and lists that a record
 * holds. Filling copies texts into new memory owned by the record, while reading copies them out
 * and leaves the record untouched. A failed fill keeps what it had already copied, so the record
 * needs its release after a failure too.
 */
#include "platform/SnapMsgXformer.h"

using namespace snaprec;

int SnapMsgXformer::wrapper2xdr(const ISExtendedFieldsDS& ds, ISExtendedFieldsXdr& x) { return fillFields(ds, x); }

int SnapMsgXformer::wrapper2xdr(const ISArrayInfo& array, ISArrayXdr& x) {
    x.arrayNum = array.m_arrayNum;
    x.clientId = array.m_clientId;
    // Each copy is called before ok is tested, so one failure does not skip the later copies.
    // Every slot is then written, with a copy or with null, and resetISArrayXdr can free them all.
    bool ok = copyText(x.arrayId, array.m_arrayId);
    ok = copyText(x.hostName, array.m_hostName) && ok;
    ok = copyText(x.vendorName, array.m_vendorName) && ok;
    ok = copyText(x.pseudoClientName, array.m_pseudoClientName) && ok;
    ok = copyText(x.maHostName, array.m_maHostName) && ok;
    ok = fillConfigs(array.m_configInts, array.m_configStrings, x.configs) == 0 && ok;
    return ok ? 0 : 1;
}

// A clone without a job id cannot be described to the service.
int SnapMsgXformer::wrapper2xdr(const ISTestCloneInfo& clone, ISTestCloneDetailsXdr& x) {
    x.cloneJobId = clone.m_cloneJobId;
    // The name is copied before the job id is tested: with id 0 the result is 1, yet the record
    // may already own a name.
    return copyText(x.cloneName, clone.m_cloneName) && clone.m_cloneJobId > 0 ? 0 : 1;
}

int SnapMsgXformer::wrapper2xdr(const ISVolMountRsrvInfo& volume, ISVolMountRsrvXdr& x) {
    x.volumeId = volume.m_volumeId;
    x.snapId = volume.m_snapId;
    return volume.m_volumeId > 0 ? 0 : 1;
}

int SnapMsgXformer::xdr2wrapper(const ISExtendedFieldsXdr& x, ISExtendedFieldsDS& ds) {
    readFields(x, ds);
    return 0;
}

int SnapMsgXformer::xdr2wrapper(const ISArrayXdr& x, ISArrayInfo& array) {
    array.m_arrayNum = x.arrayNum;
    array.m_clientId = x.clientId;
    array.m_arrayId = text(x.arrayId);
    array.m_hostName = text(x.hostName);
    array.m_vendorName = text(x.vendorName);
    array.m_pseudoClientName = text(x.pseudoClientName);
    array.m_maHostName = text(x.maHostName);
    readConfigs(x.configs, array.m_configInts, array.m_configStrings);
    return 0;
}

int SnapMsgXformer::xdr2wrapper(const MM_ISArrayControllerXdr& x, SMArrayControllerInfo& controller) {
    controller.m_controllerId = x.controllerId;
    controller.m_arrayNum = x.arrayNum;
    controller.m_name = text(x.name);
    return 0;
}

void SnapMsgXformer::releaseISExtendedFieldsXdr(ISExtendedFieldsXdr& x) { freeFields(x); }

// Also frees userName, status and extended, which wrapper2xdr does not fill; they must be null or
// hold owned memory before this runs.
void SnapMsgXformer::resetISArrayXdr(ISArrayXdr& x) {
    freeText(x.arrayId);
    freeText(x.hostName);
    freeText(x.vendorName);
    freeText(x.pseudoClientName);
    freeText(x.maHostName);
    freeText(x.userName);
    freeConfigs(x.configs);
    freeStatus(x.status);
    freeFields(x.extended);
}

void SnapMsgXformer::releaseISTestCloneDetailsXdr(ISTestCloneDetailsXdr& x) {
    freeText(x.cloneName);
    freeStatus(x.status);
    freeFields(x.extended);
}

void SnapMsgXformer::releaseISVolMountRsrvXdr(ISVolMountRsrvXdr& x) { freeFields(x.extended); }
