#pragma once
// Base of the XML message classes. A message has a namespace, a message number and a 32-bit tag by
// which replies are told apart; fields are addressed by index and tag under the tag of the message
// that holds them and carry a 32-bit field id. Fields hold 64-bit integers, texts, nested messages or
// lists of messages. No virtual destructor: messages are destroyed as CNMessageBase.
//
// The public calls are the platform's that the library makes, and the few that only tests read (marked
// below); setTagID gives the stand-ins of the platform's message classes their tags. When memory runs
// out the calls do what a plain C++ class does: the setters, the copies, a created nested message, a
// text read and serialize throw std::bad_alloc. The library drops a message whose call threw without
// looking at it again; this stand-in leaves it as it was.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CNMessageBase {
public:
    CNMessageBase(int nameSpace, int messageNumber);
    CNMessageBase(const CNMessageBase& other);
    CNMessageBase& operator=(const CNMessageBase& other);
    ~CNMessageBase();

    void setint64(short index, short tag, long long value, unsigned long msgTag, unsigned int fieldId);
    long long getint64(short index, unsigned long msgTag, unsigned int fieldId) const;

    void setstring(short index, short tag, const std::string& text, unsigned long msgTag, unsigned int fieldId);
    std::string getstring(short index, short tag, unsigned long msgTag, unsigned int fieldId) const;
    const std::string& getstringByRef(short index, short tag, unsigned long msgTag, unsigned int fieldId) const;

    void setObjectAccessor(const void* nested, short index, short tag, unsigned long msgTag, unsigned int fieldId);
    // The nested message at the field; created (of the given namespace and number) when missing and
    // `create` is set. Null when missing and not created.
    CNMessageBase* getObjectAccessor(bool create, bool flag, short index, short tag, unsigned long msgTag,
                                     unsigned int fieldId, int nameSpace, int messageNumber);

    void setlistobject(short index, short tag, const std::vector<CNMessageBase>* list, unsigned long msgTag,
                       unsigned int fieldId);
    // The list held by the field (empty when none); the caller copies it.
    const std::vector<CNMessageBase>& getlistobject(short index, short tag, unsigned long msgTag, unsigned int fieldId,
                                                    bool flag) const;

    unsigned long getTagID() const { return m_tag; }

    // The message as text, for the log: 0, or the platform's error code when it cannot be written.
    int serialize(std::string& out, bool pretty) const;

    // ---- for tests of the library's calls ----
    int getNamespace() const { return m_nameSpace; }
    // True when a field with this message tag and field id has been set.
    bool hasField(unsigned long msgTag, unsigned int fieldId) const;
    // The arguments of one getObjectAccessor call.
    struct AccessorCall {
        bool create;
        bool flag;
        short index;
        short tag;
        unsigned long msgTag;
        unsigned int fieldId;
        int nameSpace;
        int messageNumber;
    };
    // The getObjectAccessor calls made in this process since the last clear, in order (made on any
    // thread; read while no other thread makes one).
    static const std::vector<AccessorCall>& accessorCalls();
    // Forgets the recorded calls and the destruction observer.
    static void clearTestRecords();
    // Called with every message about to be destroyed (a test sees whether a lock is held then); none
    // by default. Set and cleared while no other thread destroys messages.
    static void observeDestruction(std::function<void(const CNMessageBase&)> observer);
    // The messages alive in this process now.
    static long liveCount();

protected:
    void setTagID(unsigned long tag) { m_tag = tag; }

private:
    struct Field {
        enum Kind { Int, Text, Object, List } kind = Int;
        short index = 0;
        short tag = 0;
        long long value = 0;
        std::string text;
        std::unique_ptr<CNMessageBase> object;
        std::vector<CNMessageBase> list;
        explicit Field(Kind k) : kind(k) {}
        Field(const Field& other);
        Field(Field&&) noexcept = default;
        Field& operator=(const Field& other);
        Field& operator=(Field&&) noexcept = default;
    };
    using Key = std::pair<unsigned long, unsigned int>;
    const Field* find(unsigned long msgTag, unsigned int fieldId) const;
    // Puts a field made whole in place of the one at its key (a store that throws changes nothing).
    void store(unsigned long msgTag, unsigned int fieldId, short index, short tag, Field f);
    // The text serialize gives.
    std::string written(bool pretty) const;

    int m_nameSpace;
    unsigned long m_tag;
    std::map<Key, Field> m_fields;
};
