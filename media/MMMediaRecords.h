#pragma once
// The two media entry types shared by several API classes.
//
//   MediaIdInfo  one medium of a media list: the lists that the scratch-group, media-group and library
//                classes return, and the lists that the bulk operations of the media and container
//                classes take (of which only the media id is read).
//   MMMediaInfo  the media entry of bulk media requests inside a record's counted list.
//   MMGroupMediaEntry  one medium of the media list answers of the scratch-group and media-group
//                classes (copied into MediaIdInfo).

#include <cstddef>
#include <cstdint>

// One medium of a media list. Caller-owned arrays are made with array new; the type has no
// constructor, so a list operation leaves the fields it does not fill undefined (use `new T[n]()` for
// a zeroed array).
struct MediaIdInfo {
    int32_t mediaId;
    char mediaName[256];
    char uniqueId[300];       // the second text: a unique id wide
    char mediaLocation[64];   // the third text: a media location wide
    int32_t entryValue;       // an int32 of the service's list entry, passed through
    uint8_t reserved[4];      // filled by no operation
};
static_assert(sizeof(MediaIdInfo) == 632);
static_assert(offsetof(MediaIdInfo, mediaId) == 0x000);
static_assert(offsetof(MediaIdInfo, mediaName) == 0x004);
static_assert(offsetof(MediaIdInfo, uniqueId) == 0x104);
static_assert(offsetof(MediaIdInfo, mediaLocation) == 0x230);
static_assert(offsetof(MediaIdInfo, entryValue) == 0x270);
static_assert(offsetof(MediaIdInfo, reserved) == 0x274);

// The media entry of bulk media requests: a media id and the medium's barcode text, null when not
// given. The media class always sends null barcodes; the service fills them in the reservation
// class's additional-media answers.
struct MMMediaInfo {
    int32_t mediaId;
    char* barcode;
    MMMediaInfo() : mediaId(0), barcode(nullptr) {}
};
static_assert(sizeof(MMMediaInfo) == 16);
static_assert(offsetof(MMMediaInfo, mediaId) == 0x00);
static_assert(offsetof(MMMediaInfo, barcode) == 0x08);

// One medium of a group's media list answer.
struct MMGroupMediaEntry {
    int32_t mediaId;
    char* mediaName;
};
static_assert(sizeof(MMGroupMediaEntry) == 16);
static_assert(offsetof(MMGroupMediaEntry, mediaId) == 0);
static_assert(offsetof(MMGroupMediaEntry, mediaName) == 8);
