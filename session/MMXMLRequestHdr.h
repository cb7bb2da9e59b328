#pragma once
// The request header of XML calls: the seven values of MMSRequestHdr as fields of an XML message (a
// message class of the platform's).

#include "platform/RequestHeaderMessage.h"
#include "session/KXMMXmlField.h"
#include "session/MMMessageTypes.h"

namespace VazerUvadavi {

// The header's fields.
constexpr XmlField XMLHDR_MAGIC{MM_XML_REQUEST_HDR_TAG, 1, 1, 0x69FC4E};
constexpr XmlField XMLHDR_FOCUS{MM_XML_REQUEST_HDR_TAG, 3, 6, 0x314447};
constexpr XmlField XMLHDR_PROCESS_ID{MM_XML_REQUEST_HDR_TAG, 4, 10, 0xBF47CA};
constexpr XmlField XMLHDR_THREAD_ID{MM_XML_REQUEST_HDR_TAG, 5, 11, 0xD5BCA5};
constexpr XmlField XMLHDR_VERSION{MM_XML_REQUEST_HDR_TAG, 2, 2, 0x8695AC};
constexpr XmlField XMLHDR_SEQUENCE{MM_XML_REQUEST_HDR_TAG, 6, 12, 0x842A80};
constexpr XmlField XMLHDR_TIMEOUT{MM_XML_REQUEST_HDR_TAG, 7, 13, 0xAF4D61};

// Where an XML request holds its header: field index 1, tag 1, field id 0x659FC; the header message is
// of namespace 10, number 0x29.
constexpr short XML_REQUEST_HDR_INDEX = 1;
constexpr short XML_REQUEST_HDR_FIELD_TAG = 1;
constexpr unsigned int XML_REQUEST_HDR_FIELD_ID = 0x659FC;

}  // namespace VazerUvadavi
