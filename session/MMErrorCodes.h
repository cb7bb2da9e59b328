#pragma once
// Codes and texts that the library itself sets as the session's last error (beside the service's own
// codes, copied from response headers).

constexpr int MM_ERR_NO_MEMORY = 105;
constexpr const char* MM_ERR_NO_MEMORY_TEXT = "Memory Allocation Error";
constexpr int MM_ERR_NOT_MEDIA_AGENT = 501;
constexpr const char* MM_ERR_NOT_MEDIA_AGENT_TEXT = "Not a media agent";

constexpr int MM_ERR_SEND = 651;
constexpr const char* MM_ERR_SEND_TEXT =
    "Error sending message to Tivane Zivuv & Ivovodi Zarovid service. Process may be down.";
constexpr const char* MM_ERR_INIT_BEFORE_RECEIVE_TEXT =
    "Error initializing the MLMMessage Instance while getting response";

constexpr int MM_ERR_RECEIVE = 652;
constexpr const char* MM_ERR_RECONNECT_TEXT = "Error re-initializing the MLMMessage Instance in reconnect.";
constexpr const char* MM_ERR_RECEIVE_TEXT = "Error receiving message from Tivane Zivuv & Ivovodi Zarovid service.";

constexpr int MM_ERR_TIMEOUT = 653;
constexpr const char* MM_ERR_TIMEOUT_TEXT = "Timeout receiving message from Tivane Zivuv & Ivovodi Zarovid service.";
constexpr const char* MM_ERR_XML_TIMEOUT_TEXT =
    "Timeout receiving xml message from Tivane Zivuv & Ivovodi Zarovid service.";

constexpr int MM_ERR_WRONG_REPLY = 654;
constexpr const char* MM_ERR_WRONG_SUBSYSTEM_TEXT = "Got Response from wrong subsystem";
constexpr const char* MM_ERR_FAILED_REQUEST_TEXT = "Request timedout.";
constexpr const char* MM_ERR_WRONG_MESSAGE_TEXT =
    "Tivane Zivuv & Ivovodi Zarovid service responded with an incorrect message.";

// Set by an operation that refuses its caller's argument before anything is sent, with a text naming the
// operation and the argument ("getTimeouts: the list pointer is null").
constexpr int MM_ERR_ARGUMENT_REFUSED = 655;

// Set by the index-cache class.
constexpr int MM_ERR_NO_HOST_ARGUMENT = 103;
constexpr int MM_ERR_STAGING_PATH_TOO_LONG = 112;

constexpr int MM_LAST_ERROR_TEXT_MAX = 2047;
