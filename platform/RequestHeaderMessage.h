#pragma once
// Stand-in for the platform's XML message class of the request header of XML calls: a CNMessageBase of
// namespace 10, number 0x29, with the header's tag.

#include "platform/CNMessageBase.h"
#include "session/MMMessageTypes.h"

namespace VazerUvadavi {

class MMXMLRequestHdr : public CNMessageBase {
public:
    MMXMLRequestHdr() : CNMessageBase(10, 0x29) { setTagID(MM_XML_REQUEST_HDR_TAG); }
};

}  // namespace VazerUvadavi
