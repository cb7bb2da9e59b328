#pragma once
// Hostile replies to list operations: the replies a service's decoder can hand the library, and a
// driver that runs one list operation against each of them and checks what reached the caller.
//
// A row names one list operation (one that copies a counted list or fixed-width texts out of a reply
// to its caller) by its label, "Class::name" then maybe ", <which>" (sim/testing/LockClaims.h):
//   - how its reply is scripted: a Shape of the response record, naming by member pointers its fixed
//     and heap texts, its counted lists (with a Shape of their entries) and its nested records;
//   - how it is called: the call builds a fresh object, runs the operation, reports what the caller
//     received to a Received (result, last error, the counts and texts handed out), and releases what
//     it received with the class's own release.
// A ReplySource decides what the shaped reply carries: HostileSource for one HostileKind below, or a
// fuzzer's input.
//
// What a sound operation gives its caller, whatever the reply: no crash or undefined behaviour (the
// suite runs under ASan and UBSan), a result of 0 or -1, every fixed text terminated within its field,
// counts from 0 up to the entries the reply really carries (a count of 2^31 or more, read as unsigned
// or as negative, is an empty list and sizes no allocation), every received record released once (the
// fixture's check), 654 as the last error after a reply of the wrong type, the service's code and text
// after a refusal that lists nothing, and the session lock as its words say, the driver calling it as
// they say its caller does (sim/testing/SpanUnderWords.h).
//
// Without KXMM_HOSTILE_ROWS_ONLY defined, the header also brings the GoogleTest fixture and driver.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"
#include "sim/SimDecoder.h"
#include "sim/SimService.h"
#include "sim/testing/Callable.h"
#include "sim/testing/Operation.h"
#include "sim/testing/OperationSpan.h"

namespace kxhostile {

// Entries in every array of a scripted reply (the small real array behind a hostile count).
inline constexpr uint32_t kCarried = 2;
// The service's error code in a reply that reports a failure, and the text of one that gives its reason.
inline constexpr int kServiceErrorCode = 4711;
inline constexpr const char* kServiceErrorText = "the service refuses the list";

// What one counted list of a reply carries: the value of its count field, and the number of entries of
// the array the decoder allocated (none: a null array).
struct ListPlan {
    uint32_t count = 0;
    std::optional<size_t> entries;
};

// Decides the content of a shaped reply.
class ReplySource {
public:
    virtual ~ReplySource() = default;
    // The reply's message type and response header, set on the scripted answer.
    virtual void deliver(kxsim::SimReply& reply, unsigned long requestType) = 0;
    // One counted list. `shaped` is false for a list the row keeps sound, so that a list nested in its
    // entries is reached.
    virtual ListPlan list(bool shaped) = 0;
    // A fixed text field as decoded: the decoder copies the field as the service sent it.
    virtual void fixedText(std::span<char> field) = 0;
    // A heap text as decoded: null, or a terminated text.
    virtual std::optional<std::string> heapText() = 0;
    // A number of the record that claims how many entries one of its lists holds.
    virtual int32_t claimedCount() = 0;
    // The bytes of a record (the reply apart from its header, or an entry of a list) before its named
    // fields are written: as the decoder zeroed them, unless the source makes every byte hostile.
    virtual void rawBytes(std::span<char> bytes) { (void)bytes; }
};

class RecordShape;
template <class E>
class Shape;

// What the caller of one operation received, as the row's call reports it. The call says start(object)
// once its object is built; reporting the outcome ends the operation's span.
class Received : public OperationSpan {
public:
    struct Count {
        std::string what;
        long long handed;
        bool shaped;  // the count of a list that the reply's kind applies to
    };
    struct Text {
        std::string what;
        size_t width;         // of the field the text lies in; the maximum of size_t for a heap text
        size_t length;        // characters before the terminator, read no further than the width
        std::string content;  // those characters
    };

    explicit Received(size_t entryLimit) : m_entryLimit(entryLimit) {}

    // The operation's result (an operation with other results than 0 and -1 reports what they mean:
    // 0 for success, -1 for failure; -1 as well after a failed hand-out) and the object's last error,
    // right after it and its hand-outs.
    void outcome(KXMMbase& api, int operationResult) {
        result = withHandOuts(operationResult, 0, -1);
        end(result == 0);
        reported = true;
        char text[MM_LAST_ERROR_TEXT_MAX + 1];
        api.GetLastError(lastError, text, sizeof(text));
        lastErrorText = text;
    }
    // A count handed to the caller.
    void count(long long handed, const std::string& what = "count", bool shaped = true) {
        counts.push_back({what, handed, shaped});
    }
    // A text handed to the caller in (or pointing into) a field of `width` bytes; null is allowed.
    void text(const char* t, size_t width, const std::string& what) {
        if (t != nullptr) {
            const size_t n = strnlen(t, width);
            texts.push_back({what, width, n, std::string(t, n)});
        }
    }
    template <size_t N>
    void text(const char (&field)[N], const std::string& what) {
        text(field, N, what);
    }
    // A copy the caller received of a text that the library keeps in a field of `width` bytes.
    void textCopy(const std::string& t, size_t width, const std::string& what) {
        const size_t n = std::min(t.size(), width);
        texts.push_back({what, width, n, t.substr(0, n)});
    }
    // A heap text handed to the caller: null, or terminated somewhere (one read past its block is
    // reported by ASan).
    void heapText(const char* t, const std::string& what) {
        if (t != nullptr) {
            texts.push_back({what, std::numeric_limits<size_t>::max(), std::strlen(t), t});
        }
    }
    // The first `n` entries of a list handed to the caller, no more than the entry limit.
    template <class T>
    void entries(const T* list, long long n, const Shape<T>& shape, const std::string& what = "entry") {
        entriesOf(reinterpret_cast<const char*>(list), sizeof(T), n, shape.steps(), what);
    }
    void entriesOf(const char* items, size_t entrySize, long long n, const RecordShape& shape, const std::string& what);
    // A whole record handed to the caller.
    template <class T>
    void record(const T& rec, const Shape<T>& shape, const std::string& what = "record") {
        shape.observe(rec, *this, what);
    }

    bool reported = false;
    int result = 0;
    int lastError = 0;
    std::string lastErrorText;
    std::vector<Count> counts;
    std::vector<Text> texts;

private:
    size_t m_entryLimit;
};

// The fields of a record, by where they lie in it: what a Shape keeps once its member pointers are read.
// Every step works on the record's bytes, so that a table of many record types costs one copy of the
// steps rather than one per field and type.
class RecordShape {
public:
    // Where a scripted reply's content comes from while one record is written.
    struct Fill {
        kxsim::SimDecoder& decoder;
        ReplySource& source;
        size_t index;  // of the entry being written, in its list
    };
    // Reads and writes a number field of the record's own type.
    using WriteNumber = void (*)(char* field, uint64_t value);
    using ReadNumber = long long (*)(const char* field);
    // Allocates a zeroed array of entries of the list's own type, as the decoder does, stored into *slot.
    using AllocateArray = char* (*)(kxsim::SimDecoder& decoder, char** slot, size_t entries);

    struct ListField {
        size_t label;  // the offset named in failure labels
        size_t countAt;
        WriteNumber writeCount;
        ReadNumber readCount;
        size_t itemsAt;
        size_t entrySize;
        AllocateArray allocate;
        std::shared_ptr<const RecordShape> entry;  // null: a list of numbers, entry i holding i + 1
        WriteNumber writeEntry;
        bool shaped;
    };

    void fixedText(size_t at, size_t width) { m_steps.push_back({Kind::FixedText, at, width}); }
    void heapText(size_t at) { m_steps.push_back({Kind::HeapText, at}); }
    void list(ListField field) {
        Step s{Kind::List, field.label};
        s.list = std::move(field);
        m_steps.push_back(std::move(s));
    }
    void part(size_t at, std::shared_ptr<const RecordShape> inner) {
        Step s{Kind::Part, at};
        s.inner = std::move(inner);
        m_steps.push_back(std::move(s));
    }
    void ordinal(size_t at, WriteNumber write) {
        Step s{Kind::Ordinal, at};
        s.write = write;
        m_steps.push_back(std::move(s));
    }
    void claimedCount(size_t at) { m_steps.push_back({Kind::ClaimedCount, at}); }
    void set(kxcall::Callable<void(char*)> values) {
        Step s{Kind::Set, 0};
        s.values = std::move(values);
        m_steps.push_back(std::move(s));
    }

    // Writes the record as decoded, with the source's content.
    void fill(char* record, const Fill& f) const {
        for (const Step& s : m_steps) {
            char* field = record + s.at;
            switch (s.kind) {
                case Kind::FixedText:
                    f.source.fixedText(std::span<char>(field, s.width));
                    break;
                case Kind::HeapText: {
                    std::optional<std::string> t = f.source.heapText();
                    f.decoder.text(reinterpret_cast<char**>(field), t ? t->c_str() : nullptr);
                    break;
                }
                case Kind::List:
                    fillList(record, s.list, f);
                    break;
                case Kind::Part:
                    s.inner->fill(field, f);
                    break;
                case Kind::Ordinal:
                    s.write(field, f.index + 1);
                    break;
                case Kind::ClaimedCount: {
                    const int32_t claimed = f.source.claimedCount();
                    std::memcpy(field, &claimed, sizeof claimed);
                    break;
                }
                case Kind::Set:
                    s.values(record);
                    break;
            }
        }
    }

    // Reports the texts and counts of a record the caller received.
    void observe(const char* record, Received& got, const std::string& at) const {
        for (const Step& s : m_steps) {
            const char* field = record + s.at;
            const std::string here = at + ".+" + std::to_string(s.at);
            switch (s.kind) {
                case Kind::FixedText:
                    got.text(field, s.width, here + "[" + std::to_string(s.width) + "]");
                    break;
                case Kind::HeapText: {
                    const char* t = nullptr;
                    std::memcpy(&t, field, sizeof t);
                    got.heapText(t, here);
                    break;
                }
                case Kind::List:
                    observeList(record, s.list, got, here);
                    break;
                case Kind::Part:
                    s.inner->observe(field, got, here);
                    break;
                case Kind::Ordinal:
                case Kind::ClaimedCount:
                case Kind::Set:
                    break;
            }
        }
    }

    // Reports the first `n` entries of an array of records of this shape, no more than `limit`.
    void observeEntries(const char* items, size_t entrySize, long long n, size_t limit, Received& got,
                        const std::string& what) const {
        for (long long i = 0; items != nullptr && i < n && static_cast<size_t>(i) < limit; ++i) {
            observe(items + static_cast<size_t>(i) * entrySize, got, what + "[" + std::to_string(i) + "]");
        }
    }

private:
    enum class Kind { FixedText, HeapText, List, Part, Ordinal, ClaimedCount, Set };
    struct Step {
        Step(Kind k, size_t offset, size_t fieldWidth = 0) : kind(k), at(offset), width(fieldWidth) {}
        Kind kind;
        size_t at;
        size_t width;
        ListField list{};                          // a list
        std::shared_ptr<const RecordShape> inner;  // the shape of a nested record
        WriteNumber write = nullptr;               // the writer of an ordinal
        kxcall::Callable<void(char*)> values;
    };

    // Allocates the planned array as a decoder does and fills its entries.
    static void fillList(char* record, const ListField& l, const Fill& f) {
        const ListPlan plan = f.source.list(l.shaped);
        l.writeCount(record + l.countAt, plan.count);
        char** slot = reinterpret_cast<char**>(record + l.itemsAt);
        if (!plan.entries) {
            *slot = nullptr;  // a null array, whatever the record's bytes held
            return;
        }
        char* items = l.allocate(f.decoder, slot, *plan.entries);
        for (size_t i = 0; i < *plan.entries; ++i) {
            char* item = items + i * l.entrySize;
            f.source.rawBytes(std::span<char>(item, l.entrySize));
            if (l.entry) {
                l.entry->fill(item, Fill{f.decoder, f.source, i});
            } else {
                l.writeEntry(item, i + 1);
            }
        }
    }
    static void observeList(const char* record, const ListField& l, Received& got, const std::string& here) {
        const long long count = l.readCount(record + l.countAt);
        got.count(count, here + ".count", l.shaped);
        if (l.entry) {
            const char* items = nullptr;
            std::memcpy(&items, record + l.itemsAt, sizeof items);
            got.entriesOf(items, l.entrySize, count, *l.entry, here);
        }
    }

    std::vector<Step> m_steps;
};

template <class N>
void writeNumberAs(char* field, uint64_t value) {
    const N n = static_cast<N>(value);
    std::memcpy(field, &n, sizeof n);
}
template <class N>
long long readNumberAs(const char* field) {
    N n;
    std::memcpy(&n, field, sizeof n);
    return static_cast<long long>(n);
}
template <class T>
char* allocateArrayOf(kxsim::SimDecoder& decoder, char** slot, size_t entries) {
    return reinterpret_cast<char*>(decoder.array(reinterpret_cast<T**>(slot), entries));
}

// The fields of a record (the service's response, or the caller's result), named by member pointers.
// fill() writes a reply as a decoder would, drawing its content from a ReplySource; observe() reports
// the texts and counts of a record the caller received.
template <class E>
class Shape {
public:
    // A fixed text field.
    template <size_t N>
    Shape& text(char (E::*field)[N]) {
        own().fixedText(offsetOf(field), N);
        return *this;
    }
    // A heap text field.
    Shape& text(char* E::*field) {
        own().heapText(offsetOf(field));
        return *this;
    }
    // A counted list whose entries are records.
    template <class T>
    Shape& list(MMList<T> E::*field, Shape<T> entry, bool shaped = true) {
        own().list(counted(field, entry.m_shape, nullptr, shaped));
        return *this;
    }
    // A counted list of numbers: entry i holds i + 1.
    template <class T>
    Shape& list(MMList<T> E::*field, bool shaped = true) requires std::is_arithmetic_v<T> {
        own().list(counted<T>(field, nullptr, &writeNumberAs<T>, shaped));
        return *this;
    }
    // A list given by an array member and a count member of its own (of any integer type).
    template <class T, class C>
    Shape& list(T* E::*items, C E::*count, Shape<T> entry, bool shaped = true) {
        own().list({offsetOf(items), offsetOf(count), &writeNumberAs<C>, &readNumberAs<C>, offsetOf(items), sizeof(T),
                    &allocateArrayOf<T>, entry.m_shape, nullptr, shaped});
        return *this;
    }
    // A record nested in this one.
    template <class Inner>
    Shape& part(Inner E::*field, Shape<Inner> inner) {
        own().part(offsetOf(field), inner.m_shape);
        return *this;
    }
    // A number that tells the entries of a list apart: entry i holds i + 1.
    template <class N>
    Shape& ordinal(N E::*field) {
        own().ordinal(offsetOf(field), &writeNumberAs<N>);
        return *this;
    }
    // A number that claims how many entries a list of the record holds.
    Shape& claimedCount(int32_t E::*field) {
        own().claimedCount(offsetOf(field));
        return *this;
    }
    // Values the operation needs to act on the reply at all (a flag, an id).
    Shape& set(kxcall::Callable<void(E&)> values) {
        own().set([values](char* record) { values(*reinterpret_cast<E*>(record)); });
        return *this;
    }

    // Writes the record (entry `index` of a list) as decoded, with the source's content.
    void fill(E& e, kxsim::SimDecoder& decoder, ReplySource& source, size_t index = 0) const {
        m_shape->fill(reinterpret_cast<char*>(&e), RecordShape::Fill{decoder, source, index});
    }
    // Reports the texts and counts of a record the caller received.
    void observe(const E& e, Received& got, const std::string& at) const {
        m_shape->observe(reinterpret_cast<const char*>(&e), got, at);
    }
    const RecordShape& steps() const { return *m_shape; }

private:
    template <class>
    friend class Shape;

    // Where a member lies in the record.
    template <class M>
    static size_t offsetOf(M E::*member) {
        static const E probe{};
        return static_cast<size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                   reinterpret_cast<const char*>(&probe));
    }
    template <class T>
    static RecordShape::ListField counted(MMList<T> E::*field, std::shared_ptr<const RecordShape> entry,
                                          RecordShape::WriteNumber writeEntry, bool shaped) {
        const size_t at = offsetOf(field);
        return {at,
                at + offsetof(MMList<T>, count),
                &writeNumberAs<uint32_t>,
                &readNumberAs<uint32_t>,
                at + offsetof(MMList<T>, items),
                sizeof(T),
                &allocateArrayOf<T>,
                std::move(entry),
                writeEntry,
                shaped};
    }

    // Copies of a Shape (and the shapes it was added to) share its steps until one of them adds a step:
    // that one copies them first.
    RecordShape& own() {
        if (m_shape.use_count() != 1) {
            m_shape = std::make_shared<RecordShape>(*m_shape);
        }
        return *m_shape;
    }

    std::shared_ptr<RecordShape> m_shape = std::make_shared<RecordShape>();
};

inline void Received::entriesOf(const char* items, size_t entrySize, long long n, const RecordShape& shape,
                                const std::string& what) {
    shape.observeEntries(items, entrySize, n, m_entryLimit, *this, what);
}

// One list operation: how its reply is scripted for a source, and how it is called.
struct HostileRow {
    template <class Named, class Call>
    HostileRow(const Named& named, kxcall::Callable<void(kxsim::SimService&, ReplySource&)> script, Call call)
        : name(named), script(std::move(script)), call(kxclaims::rowCall<void(Received&)>(named, std::move(call))) {}

    kxclaims::Label name;  // the operation, which `call` receives last and calls
    kxcall::Callable<void(kxsim::SimService&, ReplySource&)> script;
    kxcall::Callable<void(Received&)> call;
};

inline void PrintTo(const HostileRow& row, std::ostream* os) { *os << row.name.text(); }

// Answers every request of this type with a reply of this shape, delivered as the source says.
// `headerOffset`: where the response header lies in the record; `responseType`: the reply's message
// type where it is not the request type + 1.
template <class Resp>
kxcall::Callable<void(kxsim::SimService&, ReplySource&)> answerWith(unsigned long requestType, Shape<Resp> shape,
                                                                 size_t headerOffset = 0,
                                                                 MMMessage<Resp> responseType = MMMessage<Resp>{0}) {
    return [requestType, shape, headerOffset, responseType](kxsim::SimService& sim, ReplySource& source) {
        kxsim::SimReply& reply = sim.answer<Resp>(
            requestType,
            [shape, &source, headerOffset](Resp& r, kxsim::SimDecoder& d) {
                // Every byte but the response header (written as the source delivers it).
                char* bytes = reinterpret_cast<char*>(&r);
                const size_t headerEnd = std::min(headerOffset + sizeof(MMSResponseHdr), sizeof(Resp));
                source.rawBytes(std::span<char>(bytes, std::min(headerOffset, sizeof(Resp))));
                source.rawBytes(std::span<char>(bytes + headerEnd, sizeof(Resp) - headerEnd));
                shape.fill(r, d, source);
            },
            responseType);
        reply.headerOffset = headerOffset;
        source.deliver(reply, requestType);
    };
}

// ---- the kinds of hostile replies ----

enum class TextStyle {
    Short,      // terminated texts well within their fields
    FullWidth,  // fixed fields filled to their last byte with 'A' and no terminator; heap texts longer
                // than any field
    Null,       // heap texts null (fixed fields short)
};

enum class Delivery {
    Answer,            // the expected type and a good header
    WrongType,         // a record of another message type
    ErrorWithoutText,  // a service error code with a null error text
    ErrorWithText,     // a service error code with its text: the caller must be told both
};

struct HostileKind {
    const char* name;
    // Every shaped list: its count field and the entries really allocated (-1: a null array); and what a
    // number apart from the list claims it holds.
    uint32_t count;
    int entries;
    int32_t claimed;
    TextStyle texts;
    Delivery delivery;
    // What the caller may receive: the result, and the counts of shaped lists and of lists kept sound.
    int resultLow, resultHigh;
    long long shapedLow, shapedHigh;
    long long soundLow, soundHigh;
    bool wrongReply;  // the last error must be 654
};

inline constexpr int kAll = kCarried;
inline constexpr int kMore = kCarried + 1;
inline constexpr HostileKind kHostileKinds[] = {
    // A well-formed reply: everything it carries reaches the caller.
    {"Sound", kAll, kAll, kAll, TextStyle::Short, Delivery::Answer, 0, 0, kAll, kAll, kAll, kAll, false},
    {"FullWidthTexts", kAll, kAll, kAll, TextStyle::FullWidth, Delivery::Answer, 0, 0, kAll, kAll, kAll, kAll, false},
    {"NullTexts", kAll, kAll, kAll, TextStyle::Null, Delivery::Answer, 0, 0, kAll, kAll, kAll, kAll, false},
    // Counts that are no list: refused as empty; so is a number apart from the list that claims more
    // entries than the array holds, or a negative number of them.
    {"EmptyCountWithArray", 0, kAll, kMore, TextStyle::Short, Delivery::Answer, -1, 0, 0, 0, kAll, kAll, false},
    {"CountWithoutArray", kAll, -1, kMore, TextStyle::Short, Delivery::Answer, -1, 0, 0, 0, kAll, kAll, false},
    {"CountAtSignBit", 0x80000000u, kAll, kMore, TextStyle::Short, Delivery::Answer, -1, 0, 0, 0, kAll, kAll, false},
    {"CountAllOnes", 0xFFFFFFFFu, kAll, -1, TextStyle::Short, Delivery::Answer, -1, 0, 0, 0, kAll, kAll, false},
    // Nothing of a wrong reply reaches the caller.
    {"WrongType", kAll, kAll, kAll, TextStyle::Short, Delivery::WrongType, -1, -1, 0, 0, 0, 0, true},
    // A failure: entries copied before the header check may stay with the caller.
    {"ErrorWithoutText", kAll, kAll, kAll, TextStyle::Short, Delivery::ErrorWithoutText, -1, -1, 0, kAll, 0, kAll,
     false},
    // A refusal that lists nothing: the caller still learns the service's reason.
    {"ErrorWithoutEntries", 0, -1, 0, TextStyle::Short, Delivery::ErrorWithText, -1, -1, 0, 0, 0, kAll, false},
};

inline void PrintTo(const HostileKind& kind, std::ostream* os) { *os << kind.name; }

// The content of a reply of one kind.
class HostileSource : public ReplySource {
public:
    explicit HostileSource(const HostileKind& kind) : m_kind(kind) {}

    void deliver(kxsim::SimReply& reply, unsigned long requestType) override {
        switch (m_kind.delivery) {
            case Delivery::Answer:
                break;
            case Delivery::WrongType:
                // The service answers with the type it was asked with.
                reply.type = requestType;
                break;
            case Delivery::ErrorWithoutText:
                reply.errorCode = kServiceErrorCode;
                reply.errorText.reset();
                break;
            case Delivery::ErrorWithText:
                reply.errorCode = kServiceErrorCode;
                reply.errorText = kServiceErrorText;
                break;
        }
    }
    ListPlan list(bool shaped) override {
        if (!shaped) {
            return {kCarried, kCarried};
        }
        ListPlan plan{m_kind.count, std::nullopt};
        if (m_kind.entries >= 0) {
            plan.entries = static_cast<size_t>(m_kind.entries);
        }
        return plan;
    }
    void fixedText(std::span<char> field) override {
        if (m_kind.texts == TextStyle::FullWidth) {
            std::fill(field.begin(), field.end(), 'A');
            return;
        }
        const size_t n = std::min(std::strlen(kShortText), field.size() - 1);
        std::memcpy(field.data(), kShortText, n);
        field[n] = '\0';
    }
    std::optional<std::string> heapText() override {
        switch (m_kind.texts) {
            case TextStyle::FullWidth:
                return std::string(kLongestField + 1, 'A');
            case TextStyle::Null:
                return std::nullopt;
            case TextStyle::Short:
                break;
        }
        return std::string(kShortText);
    }
    int32_t claimedCount() override { return m_kind.claimed; }

private:
    static constexpr const char* kShortText = "text";
    static constexpr size_t kLongestField = 4096;
    const HostileKind& m_kind;
};

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include <gtest/gtest.h>

#include <cctype>
#include <tuple>

#include "sim/testing/KxTestFixture.h"
#include "sim/testing/SpanUnderWords.h"

// One list operation against one kind of reply, on a fresh service, profile and object.
class HostileReplies : public KxTest,
                       public ::testing::WithParamInterface<std::tuple<kxhostile::HostileRow, kxhostile::HostileKind>> {
protected:
    void runCase() {
        const auto& [row, kind] = GetParam();
        SCOPED_TRACE(row.name.text() + " / " + kind.name);
        kxhostile::HostileSource source(kind);
        row.script(*sim, source);
        kxhostile::Received got(kxhostile::kCarried);
        kxclaims::SpanUnderWords asWorded(row.name, *sim);
        asWorded.watch(got);
        row.call(got);

        ASSERT_TRUE(got.reported) << "the row reports no result";
        EXPECT_EQ(asWorded.broken(), "") << "the session lock against the operation's words";
        EXPECT_FALSE(got.handedOutLate()) << "a hand-out after the outcome report";
        EXPECT_GE(sim->receives(), 1) << "the operation never asked the service";
        EXPECT_GE(got.result, kind.resultLow);
        EXPECT_LE(got.result, kind.resultHigh);
        if (kind.wrongReply) {
            EXPECT_EQ(got.lastError, MM_ERR_WRONG_REPLY);
        }
        if (kind.delivery == kxhostile::Delivery::ErrorWithText) {
            EXPECT_EQ(got.lastError, kxhostile::kServiceErrorCode) << got.lastErrorText;
            EXPECT_EQ(got.lastErrorText, kxhostile::kServiceErrorText);
        }
        for (const kxhostile::Received::Count& c : got.counts) {
            SCOPED_TRACE(c.what);
            EXPECT_GE(c.handed, c.shaped ? kind.shapedLow : kind.soundLow);
            EXPECT_LE(c.handed, c.shaped ? kind.shapedHigh : kind.soundHigh);
        }
        for (const kxhostile::Received::Text& t : got.texts) {
            SCOPED_TRACE(t.what);
            EXPECT_LT(t.length, t.width) << "no terminator within the field";
        }
        // The fixture checks at its end that every received record was released once.
    }
};

// Every row of a table against every kind.
inline auto hostileCases(const std::vector<kxhostile::HostileRow>& rows) {
    return ::testing::Combine(::testing::ValuesIn(rows), ::testing::ValuesIn(kxhostile::kHostileKinds));
}

// "<row>_<kind>", the row's name reduced to letters, digits and underscores.
inline std::string hostileCaseName(
    const ::testing::TestParamInfo<std::tuple<kxhostile::HostileRow, kxhostile::HostileKind>>& info) {
    std::string name = std::get<0>(info.param).name.text() + "_" + std::get<1>(info.param).name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

#endif  // KXMM_HOSTILE_ROWS_ONLY
