#pragma once
// An operation named by its member (or function) itself: `op<&KXMMconfig::getTimeouts>` spells the name
// the lock claims use ("Class::name", the class that declares the member; a function outside a class by
// its qualified name), taken from the pointer when compiling, and calls it: op<&C::f>(object, args...).
// A table row names its operation once, as its label: op<&C::f>, or op<&C::f>.which("<which>") where a
// table has several rows of it. Its call receives that operation as its last argument and calls it,
// [](C& c, auto op) { return op(c, 3); }, the row's table binding the one to the other (rowCall). Each call
// through op is noted, and the row's checks (sim/testing/LockClaims.h) fail a row whose call never ran the
// operation its label names, or ran another one through op. An overload is named by its pointer's type,
// op<of<int(int) const>(&C::f)>; the number of its parameters tells it from the others.
//
// Free of GoogleTest: the fuzz targets build the hostile-reply rows with it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "sim/testing/Callable.h"

namespace kxclaims {

namespace detail {

// The compiler's spelling of this function, which spells the template argument: g++ writes
// "[with auto Function = &Class::name; ...]" (a free function without the '&'), clang
// "[Function = &Class::name]". g++ leaves out the namespaces the argument shares with this function:
// an operation named here lies outside kxclaims, as the library's do.
template <auto Function>
constexpr std::string_view spelled() {
    return __PRETTY_FUNCTION__;
}

// "Class::name" out of such a spelling; empty where it spells none.
constexpr std::string_view nameIn(std::string_view spelling) {
    constexpr std::string_view key = "Function = ";
    size_t at = spelling.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    at += key.size();
    if (at < spelling.size() && spelling[at] == '&') {
        ++at;
    }
    const size_t end = spelling.find_first_of(";]", at);
    return end == std::string_view::npos ? std::string_view{} : spelling.substr(at, end - at);
}

template <class F>
struct Parameters;
template <class R, class... A>
struct Parameters<R (*)(A...)> : std::integral_constant<int, sizeof...(A)> {};
template <class R, class... A>
struct Parameters<R (*)(A...) noexcept> : std::integral_constant<int, sizeof...(A)> {};
template <class R, class C, class... A>
struct Parameters<R (C::*)(A...)> : std::integral_constant<int, sizeof...(A)> {};
template <class R, class C, class... A>
struct Parameters<R (C::*)(A...) const> : std::integral_constant<int, sizeof...(A)> {};
template <class R, class C, class... A>
struct Parameters<R (C::*)(A...) noexcept> : std::integral_constant<int, sizeof...(A)> {};
template <class R, class C, class... A>
struct Parameters<R (C::*)(A...) const noexcept> : std::integral_constant<int, sizeof...(A)> {};

// The operations called through op since a row's call began: how often its own, and the first other one.
struct CallsSeen {
    std::string_view own;
    int ownParameters = -1;
    int ownCalls = 0;
    std::string_view other;
};
inline thread_local CallsSeen t_callsSeen;

}  // namespace detail

// An operation's name as the lock claims spell it, and the number of its parameters (-1: not known, an
// operation named by text).
struct Operation {
    std::string_view name;
    int parameters = -1;
    bool operator==(const Operation&) const = default;
};

template <auto Function>
struct Worded;

template <auto Function>
struct Op {
    static constexpr std::string_view name = detail::nameIn(detail::spelled<Function>());
    static_assert(!name.empty(), "the compiler spells no name for this function");
    static constexpr int parameters = detail::Parameters<decltype(Function)>::value;

    constexpr operator Operation() const { return {name, parameters}; }

    // Calls the operation (a member on the object given first), noting the call.
    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        detail::CallsSeen& seen = detail::t_callsSeen;
        if (seen.own == name && (seen.ownParameters < 0 || seen.ownParameters == parameters)) {
            ++seen.ownCalls;
        } else if (seen.other.empty()) {
            seen.other = name;
        }
        return std::invoke(Function, std::forward<Args>(args)...);
    }

    // The operation with the row's own words, for a table with several rows of it.
    Worded<Function> which(std::string words) const { return {*this, std::move(words)}; }
};
template <auto Function>
inline constexpr Op<Function> op{};

template <auto Function>
struct Worded {
    Op<Function> operation;
    std::string which;
};

// The overload of a member whose type is `Signature`: of<int(int, char)>(&C::f).
template <class Signature, class C>
constexpr Signature C::*of(Signature C::*member) {
    return member;
}

// A table row's label: its operation, then, where a table has several rows of it, ", <which>", the row's
// own words. A label made from op is tied: the row's call must run that operation through op. A label
// given as text ("Class::name[#N][, <which>]") names its operation without that check.
class Label {
public:
    Label() = default;
    template <auto Function>
    Label(Op<Function> operation, std::string_view which = {})  // NOLINT: a row is written with its op
        : m_operation(operation), m_tied(true), m_text(operation.name) {
        if (!which.empty()) {
            m_text.append(", ").append(which);
        }
    }
    template <auto Function>
    Label(Worded<Function> worded) : Label(worded.operation, worded.which) {}  // NOLINT: a row is written with it
    Label(const char* text) : Label(std::string(text)) {}                      // NOLINT: a row named by text
    Label(std::string text) : m_text(std::move(text)) {}                       // NOLINT
    Label(std::string_view text) : m_text(text) {}                             // NOLINT

    const std::string& text() const { return m_text; }
    // The operation by its name as text gives it: "Class::name", then "#N" where it names the Nth declaration.
    std::string_view named() const { return std::string_view(m_text).substr(0, m_text.find(',')); }
    Operation operation() const { return m_tied ? m_operation : Operation{named().substr(0, named().find('#'))}; }
    bool tied() const { return m_tied; }
    friend std::ostream& operator<<(std::ostream& os, const Label& l) { return os << l.m_text; }
    // The same label with more words of the row's own.
    Label with(std::string_view more) const {
        Label l = *this;
        l.m_text.append(more);
        return l;
    }

private:
    Operation m_operation;
    bool m_tied = false;
    std::string m_text;
};

namespace detail {

template <class Named>
struct OperationOf {};
template <auto Function>
struct OperationOf<Op<Function>> {
    using type = Op<Function>;
};
template <auto Function>
struct OperationOf<Worded<Function>> {
    using type = Op<Function>;
};

template <class Signature>
struct RowCall;
template <class R, class... Args>
struct RowCall<R(Args...)> {
    template <class Named, class Call>
    static kxcall::Callable<R(Args...)> of(Call call) {
        if constexpr (Giving<Named, Call>) {
            using Operation = typename OperationOf<Named>::type;
            return [call](Args... args) mutable -> R { return call(std::forward<Args>(args)..., Operation{}); };
        } else {
            return call;
        }
    }
    template <class Named, class Call>
    static constexpr bool Giving = [] {
        if constexpr (requires { typename OperationOf<Named>::type; }) {
            return std::is_invocable_v<Call&, Args..., typename OperationOf<Named>::type>;
        } else {
            return false;
        }
    }();
};

}  // namespace detail

// A row's call as its table keeps it, a kxcall::Callable<Signature>. Where the row is labelled with its operation
// (`named`: op<&C::f>, or op<&C::f>.which(...)) and the call takes one argument more, the operation, it is given
// it; any other call is kept as it is.
template <class Signature, class Named, class Call>
kxcall::Callable<Signature> rowCall(const Named&, Call call) {
    return detail::RowCall<Signature>::template of<Named>(std::move(call));
}

// A row's operation and its call written together, the field of a table's own row type (one declared in a
// function cannot have a constructor template to bind them): {op<&C::f>, [](C& c, auto op) { return op(c, 1); }},
// or the operation alone where the table gives its arguments. It is the row's label; calling it runs the call.
template <class Signature>
class Called;
template <class R, class... Args>
class Called<R(Args...)> : public Label {
public:
    template <class Named, class Call>
    Called(const Named& named, Call call) : Label(named), m_call(rowCall<R(Args...)>(named, std::move(call))) {}
    Called() = default;
    Called(std::nullptr_t) {}  // NOLINT: a row without this call
    explicit operator bool() const { return static_cast<bool>(m_call); }
    // A row whose call is the operation itself, on the arguments the table gives.
    template <auto Function>
    Called(Op<Function> operation) : Label(operation), m_call(operation) {}  // NOLINT: a row is written with it

    R operator()(Args... args) const { return m_call(std::forward<Args>(args)...); }

private:
    kxcall::Callable<R(Args...)> m_call;
};

// Calls `call` with `args`, after them the operation given first (where there is one and the call takes it): a
// table's helper that builds a row's call around the call the row wrote.
template <class Call, class First, class... Args>
decltype(auto) callGiving(Call& call, First&& first, Args&&... args) {
    using Operation = std::remove_cvref_t<First>;
    if constexpr (!requires { typename detail::OperationOf<Operation>::type; }) {
        return call(std::forward<First>(first), std::forward<Args>(args)...);
    } else if constexpr (std::is_invocable_v<Call&, Args..., Operation>) {
        return call(std::forward<Args>(args)..., first);
    } else {
        return call(std::forward<Args>(args)...);
    }
}

// Watches the operations called through op over one row's call: begin() before it, then, after it, what
// the row's call ran against its label: empty when it ran its own operation and no other. Allocates
// nothing unless it finds a fault. The watch before it is given back at the end (a call inside another
// row's call).
class CallsWatch {
public:
    explicit CallsWatch(const Label& label) : m_label(label) {}
    ~CallsWatch() { end(); }
    CallsWatch(const CallsWatch&) = delete;
    CallsWatch& operator=(const CallsWatch&) = delete;

    void begin() {
        if (!m_label.tied() || m_watching) {
            return;
        }
        m_saved = detail::t_callsSeen;
        const Operation own = m_label.operation();
        detail::t_callsSeen = {own.name, own.parameters, 0, {}};
        m_watching = true;
    }
    std::string fault() const {
        if (!m_watching) {
            return {};
        }
        const detail::CallsSeen& seen = detail::t_callsSeen;
        if (!seen.other.empty()) {
            return "the row's call ran " + std::string(seen.other) + " through op, not its own operation";
        }
        if (seen.ownCalls == 0) {
            return "the row's call never ran its operation through op<&" + std::string(m_label.operation().name) + ">";
        }
        return {};
    }
    // Gives back the watch before it, with what this one saw.
    void end() {
        if (!m_watching) {
            return;
        }
        const detail::CallsSeen inner = detail::t_callsSeen;
        detail::CallsSeen& outer = detail::t_callsSeen;
        outer = m_saved;
        if (inner.own == outer.own && inner.ownParameters == outer.ownParameters) {
            outer.ownCalls += inner.ownCalls;
        } else if (inner.ownCalls > 0 && outer.other.empty()) {
            outer.other = inner.own;
        }
        if (outer.other.empty()) {
            outer.other = inner.other;
        }
        m_watching = false;
    }

private:
    const Label& m_label;
    detail::CallsSeen m_saved;
    bool m_watching = false;
};

}  // namespace kxclaims

// Each compiler that builds this header spells a member, and a function outside a class, as the claims do.
namespace kxclaims_spelling {
struct Probe {
    int member(int value) const { return value; }
};
inline int probe() { return 0; }
static_assert(kxclaims::Op<&Probe::member>::name == "kxclaims_spelling::Probe::member");
static_assert(kxclaims::Op<&Probe::member>::parameters == 1);
static_assert(kxclaims::Op<&probe>::name == "kxclaims_spelling::probe");
}  // namespace kxclaims_spelling
