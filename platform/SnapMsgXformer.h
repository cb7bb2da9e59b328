#pragma once
// The converters of the snapshot record library between the IS wrappers and their XDR records, and
// the releases of what they put into a record (array delete; every freed pointer is nulled).

#include "platform/SnapRecordWrappers.h"

class SnapMsgXformer {
public:
    // 0 on success, non-zero when a copy could not be had.
    static int wrapper2xdr(const ISExtendedFieldsDS& ds, ISExtendedFieldsXdr& x);
    static int wrapper2xdr(const ISArrayInfo& array, ISArrayXdr& x);
    static int wrapper2xdr(const ISTestCloneInfo& clone, ISTestCloneDetailsXdr& x);
    static int wrapper2xdr(const ISVolMountRsrvInfo& volume, ISVolMountRsrvXdr& x);

    static int xdr2wrapper(const ISExtendedFieldsXdr& x, ISExtendedFieldsDS& ds);
    static int xdr2wrapper(const ISArrayXdr& x, ISArrayInfo& array);
    static int xdr2wrapper(const MM_ISArrayControllerXdr& x, SMArrayControllerInfo& controller);

    static void releaseISExtendedFieldsXdr(ISExtendedFieldsXdr& x);
    static void resetISArrayXdr(ISArrayXdr& x);
    static void releaseISTestCloneDetailsXdr(ISTestCloneDetailsXdr& x);
    static void releaseISVolMountRsrvXdr(ISVolMountRsrvXdr& x);
};
