#pragma once
// The message types of the XDR records exchanged with the service (each MMMessage, and the plain types
// the session reads below) are MM_SUBSYSTEM_ID | n, the subsystem a received header names; the response
// to request n is, as a rule, n + 1. The ids of the events the library raises have the same form, with n
// the entry of the event-message catalogue. The tags of XML messages (0x0a000000 | n, such as
// MM_XML_REQUEST_HDR_TAG) are not message types.

constexpr unsigned long MM_SUBSYSTEM_ID = 0x20000000UL;

// A message type with the record it carries, stated once beside the type's number:
//
//   constexpr MMMessage<MMGetTimeoutsReq> MM_GET_TIMEOUTS_REQ{0x20000061UL};
//
// An exchange, a one-way send or a release built from it takes that record and no other: handing a
// message another's record does not build. It reads as its number wherever a number is wanted (the
// transport, switches, comparisons); a log line gives `.type`. A number becomes a message only where it
// is written out as one (`MMMessage<Rec>{number}`): never on its way into an exchange.
template <class Record>
struct MMMessage {
    constexpr explicit MMMessage(unsigned long number) : type(number) {}
    constexpr operator unsigned long() const { return type; }
    unsigned long type;
};

// The service's failed-request answer, which can arrive in place of the expected response.
constexpr unsigned long MM_FAILED_REQUEST_RESP = 0x2000014aUL;

// Events the library raises.
constexpr int MM_EVENT_NO_MEMORY = 0x20000001;    // critical, "MM_NO_MEMORY"
constexpr int MM_EVENT_NO_RESPONSE = 0x2000000a;  // major, "MM_NO_RESPONSE", with the server host

// Answers whose receive time-out is chosen by type; those exchanged here name the records they carry,
// which their folders define.
struct MMTapeCatalogReq;
struct MMTapeCatalogResp;
struct MMReserveMountVolForDriveReq;
struct REL100MMReserveMountVolForDriveResp;
struct MM_SMVolSnapOpReq;
struct MM_SMVolSnapOpResp;
constexpr unsigned long MM_DDB_MOVE_RESP = 0x20000424UL;
constexpr unsigned long MM_TAPE_TO_TAPE_COPY_START_RESP = 0x200004b4UL;
constexpr MMMessage<MMTapeCatalogReq> MM_TAPE_CATALOG_REQ{0x200003c9UL};
constexpr MMMessage<MMTapeCatalogResp> MM_TAPE_CATALOG_RESP{0x200003caUL};
constexpr unsigned long MM_BAD_CHUNK_LIST_RESP = 0x2000042dUL;
constexpr unsigned long MM_CHUNK_NEXT_CHUNKS_RESP = 0x20000460UL;
constexpr unsigned long MM_CHUNK_STATUS_RESP = 0x2000048bUL;
constexpr unsigned long MM_CHUNK_STREAMS_RESP = 0x20000462UL;
constexpr MMMessage<MMReserveMountVolForDriveReq> MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ{0x2000044fUL};
constexpr MMMessage<REL100MMReserveMountVolForDriveResp> MM_RESERVE_MOUNT_VOL_FOR_DRIVE_RESP{0x20000450UL};
constexpr MMMessage<MM_SMVolSnapOpReq> MM_SM_VOL_SNAP_OP_REQ{0x200003c2UL};
constexpr MMMessage<MM_SMVolSnapOpResp> MM_SM_VOL_SNAP_OP_RESP{0x200003c3UL};

// Cacheable answers that go on to the service when the cache lacks them.
constexpr unsigned long MM_SIDB_STORE_INFO_RESP = 0x200003dfUL;
constexpr unsigned long MM_SIDB_SUBSTORE_LIST_RESP = 0x20000473UL;

// Tag of the XML request header message.
constexpr unsigned long MM_XML_REQUEST_HDR_TAG = 0x0a000039UL;
