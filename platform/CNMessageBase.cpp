/*
 * Holds a message as a map from message tag and field id to a number, a text, a nested message or
 * a list of messages. Setters build a new Field and pass it to store(), which replaces what the
 * key held; getters use find() and give an empty value when the key is missing or holds another
 * kind. Copies are deep, so two messages do not share nested ones. Beside the data, a live count,
 * a destruction observer and a record of getObjectAccessor calls, shared by the whole process, let
 * tests watch what happens to messages.
 */
#include "platform/CNMessageBase.h"

#include <atomic>
#include <mutex>
#include <new>
#include <sstream>

namespace {
// What tests read of the calls made (never freed: messages may be destroyed during the process's exit).
std::vector<CNMessageBase::AccessorCall>& accessorRecord() {
    static auto* calls = new std::vector<CNMessageBase::AccessorCall>();
    return *calls;
}
// Messages are built on any thread: the record of calls is kept under its own mutex.
std::mutex& accessorRecordMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
// No mutex guards the observer, though each destructor reads it: set or clear it while no other
// thread destroys messages.
std::function<void(const CNMessageBase&)>& destructionObserver() {
    static auto* observer = new std::function<void(const CNMessageBase&)>();
    return *observer;
}
// Atomic, because messages are built and destroyed on any thread.
std::atomic<long> g_live{0};
}  // namespace

// The tag packs the low 8 bits of the name space above the low 24 bits of the number: name space 3
// and number 5 give 0x03000005. m_nameSpace keeps the value unmasked.
CNMessageBase::CNMessageBase(int nameSpace, int messageNumber)
    : m_nameSpace(nameSpace),
      m_tag((static_cast<unsigned long>(nameSpace & 0xff) << 24) |
            (static_cast<unsigned long>(messageNumber) & 0xffffff)) {
    ++g_live;
}

// A copy counts as a live message too, since its destructor takes one off.
CNMessageBase::CNMessageBase(const CNMessageBase& other)
    : m_nameSpace(other.m_nameSpace), m_tag(other.m_tag), m_fields(other.m_fields) {
    ++g_live;
}

CNMessageBase& CNMessageBase::operator=(const CNMessageBase& other) {
    if (this != &other) {
        std::map<Key, Field> fields(other.m_fields);  // copied first: a copy that throws changes nothing
        m_nameSpace = other.m_nameSpace;
        m_tag = other.m_tag;
        // The swap comes last because other may be nested inside this message: the old fields, and
        // other with them, then live until the end of this block.
        m_fields.swap(fields);
    }
    return *this;
}

CNMessageBase::~CNMessageBase() {
    // Called while the fields can still be read and the message is still in the live count. Nested
    // messages and list elements are destroyed afterwards, each with a call of its own.
    if (const auto& observer = destructionObserver()) {
        observer(*this);
    }
    --g_live;
}

// The reference is to the live record, not a copy: read it while no other thread calls
// getObjectAccessor.
const std::vector<CNMessageBase::AccessorCall>& CNMessageBase::accessorCalls() { return accessorRecord(); }

void CNMessageBase::clearTestRecords() {
    {
        std::lock_guard<std::mutex> guard(accessorRecordMutex());
        accessorRecord().clear();
    }
    // The live count is not reset, as it follows the objects that still exist.
    destructionObserver() = nullptr;
}

void CNMessageBase::observeDestruction(std::function<void(const CNMessageBase&)> observer) {
    destructionObserver() = std::move(observer);
}

long CNMessageBase::liveCount() { return g_live.load(); }

// A unique_ptr cannot be copied, so the nested message is cloned, which in turn clones whatever is
// nested in it.
CNMessageBase::Field::Field(const Field& other)
    : kind(other.kind),
      index(other.index),
      tag(other.tag),
      value(other.value),
      text(other.text),
      object(other.object ? std::make_unique<CNMessageBase>(*other.object) : nullptr),
      list(other.list) {}

CNMessageBase::Field& CNMessageBase::Field::operator=(const Field& other) {
    if (this != &other) {
        // The full copy is made before any member changes, so a throw leaves this field as it was,
        // and other may lie inside the nested message that is about to be replaced.
        Field copy(other);
        kind = copy.kind;
        index = copy.index;
        tag = copy.tag;
        value = copy.value;
        text = std::move(copy.text);
        object = std::move(copy.object);
        list = std::move(copy.list);
    }
    return *this;
}

// index and tag are stored with the value but are not part of the key: setting the same field id
// under another index overwrites the first value.
void CNMessageBase::store(unsigned long msgTag, unsigned int fieldId, short index, short tag, Field f) {
    f.index = index;
    f.tag = tag;
    m_fields.insert_or_assign(Key{msgTag, fieldId}, std::move(f));
}

const CNMessageBase::Field* CNMessageBase::find(unsigned long msgTag, unsigned int fieldId) const {
    auto it = m_fields.find({msgTag, fieldId});
    return it == m_fields.end() ? nullptr : &it->second;
}

bool CNMessageBase::hasField(unsigned long msgTag, unsigned int fieldId) const {
    return find(msgTag, fieldId) != nullptr;
}

void CNMessageBase::setint64(short index, short tag, long long value, unsigned long msgTag, unsigned int fieldId) {
    Field f(Field::Int);
    f.value = value;
    store(msgTag, fieldId, index, tag, std::move(f));
}

long long CNMessageBase::getint64(short, unsigned long msgTag, unsigned int fieldId) const {
    const Field* f = find(msgTag, fieldId);
    // A missing field and a stored 0 look alike here; hasField tells them apart.
    return f && f->kind == Field::Int ? f->value : 0;
}

void CNMessageBase::setstring(short index, short tag, const std::string& text, unsigned long msgTag,
                              unsigned int fieldId) {
    Field f(Field::Text);
    f.text = text;
    store(msgTag, fieldId, index, tag, std::move(f));
}

std::string CNMessageBase::getstring(short index, short tag, unsigned long msgTag, unsigned int fieldId) const {
    return getstringByRef(index, tag, msgTag, fieldId);
}

// The result refers into the message, or to a static empty string that outlives the call. It must
// not be used after the field is set again or the message is destroyed.
const std::string& CNMessageBase::getstringByRef(short, short, unsigned long msgTag, unsigned int fieldId) const {
    static const std::string empty;
    const Field* f = find(msgTag, fieldId);
    return f && f->kind == Field::Text ? f->text : empty;
}

// nested must point to a CNMessageBase, as the void pointer is cast straight back. It is cloned,
// so the caller keeps its own. Null still stores a field: hasField then says true, while
// getObjectAccessor finds no message in it.
void CNMessageBase::setObjectAccessor(const void* nested, short index, short tag, unsigned long msgTag,
                                      unsigned int fieldId) {
    Field f(Field::Object);
    if (nested != nullptr) {
        f.object = std::make_unique<CNMessageBase>(*static_cast<const CNMessageBase*>(nested));
    }
    store(msgTag, fieldId, index, tag, std::move(f));
}

CNMessageBase* CNMessageBase::getObjectAccessor(bool create, bool flag, short index, short tag, unsigned long msgTag,
                                                unsigned int fieldId, int nameSpace, int messageNumber) {
    try {
        // The mutex covers the shared record alone; the search and store in m_fields below run
        // without it.
        std::lock_guard<std::mutex> guard(accessorRecordMutex());
        accessorRecord().push_back({create, flag, index, tag, msgTag, fieldId, nameSpace, messageNumber});
    } catch (const std::bad_alloc&) {
        // only the record of the call is lost
    }
    auto it = m_fields.find({msgTag, fieldId});
    // A field of another kind, or one without a nested message, counts as absent, and with create
    // set it is replaced.
    if (it != m_fields.end() && it->second.kind == Field::Object && it->second.object) {
        return it->second.object.get();
    }
    if (!create) {
        return nullptr;
    }
    Field f(Field::Object);
    f.object = std::make_unique<CNMessageBase>(nameSpace, messageNumber);
    // Taken before the field is moved into the map: the move passes on ownership but leaves the
    // message at its address. The caller gets a pointer it does not own, valid until the field is
    // replaced.
    CNMessageBase* made = f.object.get();
    store(msgTag, fieldId, index, tag, std::move(f));
    return made;
}

void CNMessageBase::setlistobject(short index, short tag, const std::vector<CNMessageBase>* list, unsigned long msgTag,
                                  unsigned int fieldId) {
    Field f(Field::List);
    // A null list is stored as an empty one, so the field exists either way.
    if (list != nullptr) {
        f.list = *list;
    }
    store(msgTag, fieldId, index, tag, std::move(f));
}

const std::vector<CNMessageBase>& CNMessageBase::getlistobject(short, short, unsigned long msgTag, unsigned int fieldId,
                                                               bool) const {
    static const std::vector<CNMessageBase> empty;
    const Field* f = find(msgTag, fieldId);
    return f && f->kind == Field::List ? f->list : empty;
}

int CNMessageBase::serialize(std::string& out, bool pretty) const {
    // Built completely before the swap: if writing throws, out keeps its old text.
    std::string text = written(pretty);
    out.swap(text);
    return 0;
}

std::string CNMessageBase::written(bool) const {
    std::ostringstream s;
    s << "<msg tag=\"0x" << std::hex << m_tag << std::dec << "\">";
    // Fields come in the map's key order, not the order they were set. Ids are written in hex and
    // the stream is then put back to decimal for indexes and values: id 16 appears as 0x10, value
    // 16 as 16.
    for (const auto& [key, f] : m_fields) {
        s << "<f id=\"0x" << std::hex << key.second << std::dec << "\" i=\"" << f.index << "\">";
        switch (f.kind) {
            case Field::Int:
                s << f.value;
                break;
            case Field::Text:
                s << f.text;
                break;
            case Field::Object:
                if (f.object) {
                    s << f.object->written(false);
                }
                break;
            case Field::List:
                for (const CNMessageBase& m : f.list) {
                    s << m.written(false);
                }
                break;
        }
        s << "</f>";
    }
    s << "</msg>";
    if (s.bad()) {
        throw std::bad_alloc();  // a stream that cannot grow stops writing instead of throwing
    }
    return s.str();
}
