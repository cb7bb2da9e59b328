#pragma once
// Where a field lies in an XML message, and the named reads and writes of such fields: every XML
// operation names its fields by one descriptor, never by raw (index, tag, message tag, field id) calls.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CNMessageBase.h"

// A field: the tag of the message that holds it, its index and tag, and its field id.
struct XmlField {
    unsigned long msgTag;
    short index;
    short tag;
    unsigned int fieldId;
};

// A 64-bit number field (0 where the message has none).
[[nodiscard]] inline long long readInt64(const CNMessageBase& m, const XmlField& f) {
    return m.getint64(f.index, f.msgTag, f.fieldId);
}
// A number field that carries a 32-bit value: its low 32 bits.
[[nodiscard]] inline int32_t readInt32(const CNMessageBase& m, const XmlField& f) {
    return static_cast<int32_t>(readInt64(m, f));
}
inline void writeInt64(CNMessageBase& m, const XmlField& f, long long value) {
    m.setint64(f.index, f.tag, value, f.msgTag, f.fieldId);
}
inline void writeText(CNMessageBase& m, const XmlField& f, const std::string& text) {
    m.setstring(f.index, f.tag, text, f.msgTag, f.fieldId);
}
inline void writeList(CNMessageBase& m, const XmlField& f, const std::vector<CNMessageBase>& list) {
    m.setlistobject(f.index, f.tag, &list, f.msgTag, f.fieldId);
}
// A text field (empty where the message has none).
[[nodiscard]] inline std::string readText(const CNMessageBase& m, const XmlField& f) {
    return m.getstring(f.index, f.tag, f.msgTag, f.fieldId);
}
// The same read in place, without a copy (nothing to allocate): valid while the message is.
[[nodiscard]] inline const char* readTextInPlace(const CNMessageBase& m, const XmlField& f) {
    return m.getstringByRef(f.index, f.tag, f.msgTag, f.fieldId).c_str();
}
// A list field, as the message holds it (empty where it has none).
[[nodiscard]] inline const std::vector<CNMessageBase>& readList(const CNMessageBase& m, const XmlField& f) {
    return m.getlistobject(f.index, f.tag, f.msgTag, f.fieldId, false);
}
// The nested object (of the message class `nameSpace`, `number`) at a field, or null where the message
// has none.
[[nodiscard]] inline CNMessageBase* readNested(CNMessageBase& m, const XmlField& f, int nameSpace, int number) {
    return m.getObjectAccessor(false, false, f.index, f.tag, f.msgTag, f.fieldId, nameSpace, number);
}
enum class AccessorFlag { Clear, Set };  // the platform accessor's second flag, as the service's message wants it
// The nested object at a field as readNested reads it, created (empty) where the message has none.
[[nodiscard]] inline CNMessageBase* readNestedCreating(CNMessageBase& m, const XmlField& f, int nameSpace, int number,
                                                       AccessorFlag flag) {
    return m.getObjectAccessor(true, flag == AccessorFlag::Set, f.index, f.tag, f.msgTag, f.fieldId, nameSpace, number);
}
// Sets the object at a field.
inline void writeObject(CNMessageBase& m, const XmlField& f, const void* object) {
    m.setObjectAccessor(object, f.index, f.tag, f.msgTag, f.fieldId);
}
