#pragma once
// The request header of XML calls: the seven values of MMSRequestHdr as fields of an XML message.

#include "platform/CNMessageBase.h"
#include "session/MMMessageTypes.h"

namespace VazerUvadavi {

class MMXMLRequestHdr : public CNMessageBase {
public:
    MMXMLRequestHdr() : CNMessageBase(10, 0x29) { setTagID(MM_XML_REQUEST_HDR_TAG); }
};

// (index, tag, field id) of the header's fields, under MM_XML_REQUEST_HDR_TAG.
struct MMXMLHdrField {
    short index;
    short tag;
    unsigned int fieldId;
};
constexpr MMXMLHdrField XMLHDR_MAGIC{1, 1, 0x69FC4E};
constexpr MMXMLHdrField XMLHDR_FOCUS{3, 6, 0x314447};
constexpr MMXMLHdrField XMLHDR_PROCESS_ID{4, 10, 0xBF47CA};
constexpr MMXMLHdrField XMLHDR_THREAD_ID{5, 11, 0xD5BCA5};
constexpr MMXMLHdrField XMLHDR_VERSION{2, 2, 0x8695AC};
constexpr MMXMLHdrField XMLHDR_SEQUENCE{6, 12, 0x842A80};
constexpr MMXMLHdrField XMLHDR_TIMEOUT{7, 13, 0xAF4D61};

// Where an XML request holds its header: field index 1, tag 1, field id 0x659FC; the header message is
// of namespace 10, number 0x29.
constexpr short XML_REQUEST_HDR_INDEX = 1;
constexpr short XML_REQUEST_HDR_FIELD_TAG = 1;
constexpr unsigned int XML_REQUEST_HDR_FIELD_ID = 0x659FC;

}  // namespace VazerUvadavi
