// The hooks that -finstrument-functions calls, and what they collect. Every call of an instrumented
// function comes here twice, so the common case is short: a thread-local guard (the hooks' own calls into
// the library are not watched), and the function found by its address in a table shared by all threads,
// written once a function (under a mutex, the first time it is met) and read without a lock.

#include "sim/witness/Witness.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

enum class Kind : unsigned char { Other, Operation, Take, Release, Send };

// What the witness keeps it allocates with malloc: a test that makes the program's next allocation fail
// (sim/AllocationFailure.cpp) meets the library's, not the witness's.
template <class T>
struct Mallocated {
    using value_type = T;
    Mallocated() = default;
    template <class U>
    Mallocated(const Mallocated<U>&) {}
    T* allocate(size_t n) {
        void* p = std::malloc(n * sizeof(T));
        if (p == nullptr) {
            std::abort();  // the witness cannot go on without it
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    bool operator==(const Mallocated<U>&) const {
        return true;
    }
};
using Text = std::basic_string<char, std::char_traits<char>, Mallocated<char>>;

struct Function {
    const void* address = nullptr;
    Kind kind = Kind::Other;
    const void* words = nullptr;
    Text name;
};

// A call of a watched operation in progress.
struct Frame {
    const void* function = nullptr;
    kxwitness::CallRecord record;
    int uncaught = 0;  // exceptions in flight when it began
};

// A take or a release in progress (the lock's calls do not nest).
struct LockCall {
    const void* function = nullptr;
    bool fromLibrary = false;
    unsigned long long takesBefore = 0;
    int uncaught = 0;
};

constexpr int kMaxFrames = 64;  // deeper watched calls are counted, not recorded

// Constant-initialised and trivially destroyed: the hooks may run before a thread's dynamic
// initialisation and after its destructors.
struct ThreadState {
    bool inHook = false;
    int depth = 0;  // watched calls in progress, recorded or not
    int held = 0;   // this thread's takes of a lock less its releases
    LockCall take;
    LockCall release;
    Frame frames[kMaxFrames];
};
// Initial-exec: the hooks' library is loaded with the program, and the state is then reached without a
// call.
thread_local ThreadState t_state __attribute__((tls_model("initial-exec")));

std::atomic<bool> g_on{false};
std::atomic<bool> g_seen{false};
kxwitness::Watch g_watch;

constexpr size_t kSlots = size_t{1} << 16;
std::atomic<const Function*> g_slots[kSlots];

// The instrumented modules: the library's (a take, release or send made from their code is the
// operation's), and the platform's, whose lock and transport they call.
struct Module {
    uintptr_t base = 0;   // where it is loaded
    uintptr_t begin = 0;  // its code
    uintptr_t end = 0;
    std::atomic<bool> platform{false};
};
constexpr int kMaxModules = 8;
Module g_modules[kMaxModules];
std::atomic<int> g_moduleCount{0};

std::mutex& resolving() {
    static std::mutex m;
    return m;
}

size_t slotOf(const void* address) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    return ((a >> 4) ^ (a >> 20)) & (kSlots - 1);
}

// "Class::name" and the number of parameters out of a demangled signature
// ("R Class::name<T>[abi:cxx11](A, B) const"); false when it is not one.
bool splitSignature(std::string_view text, Text& name, int& parameters) {
    const size_t close = text.rfind(')');
    if (close == std::string_view::npos) {
        return false;
    }
    int depth = 0;
    size_t open = close;
    for (size_t i = close + 1; i-- > 0;) {
        depth += text[i] == ')' ? 1 : text[i] == '(' ? -1 : 0;
        if (depth == 0) {
            open = i;
            break;
        }
    }
    if (depth != 0) {
        return false;
    }
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    parameters = inside.empty() ? 0 : 1;
    depth = 0;
    for (const char c : inside) {
        depth += c == '(' || c == '<' || c == '[' ? 1 : c == ')' || c == '>' || c == ']' ? -1 : 0;
        parameters += depth == 0 && c == ',' ? 1 : 0;
    }
    std::string_view head = text.substr(0, open);
    if (const size_t tag = head.find("[abi:"); tag != std::string_view::npos) {
        head = head.substr(0, tag);
    }
    // A template's arguments, and before them its return type.
    bool templated = false;
    if (!head.empty() && head.back() == '>' && head.find("operator") == std::string_view::npos) {
        depth = 0;
        for (size_t i = head.size(); i-- > 0;) {
            depth += head[i] == '>' ? 1 : head[i] == '<' ? -1 : 0;
            if (depth == 0) {
                head = head.substr(0, i);
                templated = true;
                break;
            }
        }
    }
    depth = 0;
    for (size_t i = head.size(); i-- > 0;) {
        depth += head[i] == '>' || head[i] == ')' ? 1 : head[i] == '<' || head[i] == '(' ? -1 : 0;
        if (depth == 0 && head[i] == ' ' && head.substr(0, i).find("operator") == std::string_view::npos) {
            head = head.substr(i + 1);
            break;
        }
    }
    name.assign(head);
    if (templated) {
        name += "<...>";
    }
    return !name.empty();
}

Module* moduleAt(uintptr_t address) {
    const int count = g_moduleCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (g_modules[i].begin <= address && address < g_modules[i].end) {
            return &g_modules[i];
        }
    }
    return nullptr;
}

// Called when resolving, under its mutex.
void addModule(const void* base, bool platform) {
    const int count = g_moduleCount.load(std::memory_order_relaxed);
    Module* module = nullptr;
    for (int i = 0; i < count; ++i) {
        module = g_modules[i].base == reinterpret_cast<uintptr_t>(base) ? &g_modules[i] : module;
    }
    if (module == nullptr) {
        if (count == kMaxModules) {
            return;
        }
        struct Search {
            uintptr_t base;
            uintptr_t begin = 0;
            uintptr_t end = 0;
        } search{reinterpret_cast<uintptr_t>(base)};
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                Search& s = *static_cast<Search*>(data);
                if (info->dlpi_addr != s.base) {
                    return 0;
                }
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& p = info->dlpi_phdr[i];
                    if (p.p_type == PT_LOAD && (p.p_flags & PF_X) != 0) {
                        s.begin = info->dlpi_addr + p.p_vaddr;
                        s.end = s.begin + p.p_memsz;
                    }
                }
                return 1;
            },
            &search);
        if (search.end == 0) {
            return;
        }
        module = &g_modules[count];
        module->base = search.base;
        module->begin = search.begin;
        module->end = search.end;
        g_moduleCount.store(count + 1, std::memory_order_release);
    }
    if (platform) {
        module->platform.store(true, std::memory_order_release);
    }
}

bool fromLibrary(const void* site) {
    const Module* module = moduleAt(reinterpret_cast<uintptr_t>(site));
    return module != nullptr && !module->platform.load(std::memory_order_acquire);
}

// What a function is, found the first time it is met and kept for the process's life.
const Function* resolve(const void* address) {
    const std::lock_guard<std::mutex> lock(resolving());
    using Known = std::unordered_map<const void*, const Function*, std::hash<const void*>, std::equal_to<const void*>,
                                     Mallocated<std::pair<const void* const, const Function*>>>;
    static Known* known = new (Mallocated<Known>().allocate(1)) Known;
    if (const auto found = known->find(address); found != known->end()) {
        return found->second;
    }
    Function* f = new (Mallocated<Function>().allocate(1)) Function;
    f->address = address;
    Dl_info info{};
    // A function that is not exported is found as the exported one before it: not the same address.
    if (dladdr(address, &info) != 0 && info.dli_saddr == address && info.dli_sname != nullptr) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        Text name;
        int parameters = 0;
        if (demangled != nullptr && splitSignature(demangled, name, parameters)) {
            if (name == "MDLock::set") {
                f->kind = Kind::Take;
            } else if (name == "MDLock::unset") {
                f->kind = Kind::Release;
            } else if (name == "CKxNetwork::SendXDRMessage" || name == "CKxNetwork::SendXMLMessage") {
                f->kind = Kind::Send;
            } else if (g_watch.find != nullptr && name != "MLMMessageInstance::lockSession" &&
                       name != "MLMMessageInstance::unLockSession") {
                // The session's own take and release are the lock's calls, whose words the source reader
                // holds them to: what they do counts for the operation that calls them, as MDLock's does.
                f->words = g_watch.find(name.c_str(), parameters);
                if (f->words != nullptr) {
                    f->kind = Kind::Operation;
                    f->name = name;
                }
            }
        }
        std::free(demangled);
        addModule(info.dli_fbase, f->kind == Kind::Take || f->kind == Kind::Release || f->kind == Kind::Send);
    }
    known->emplace(address, f);
    return f;
}

const Function& functionAt(const void* address) {
    std::atomic<const Function*>& slot = g_slots[slotOf(address)];
    const Function* f = slot.load(std::memory_order_acquire);
    if (f == nullptr || f->address != address) {
        f = resolve(address);
        slot.store(f, std::memory_order_release);
    }
    return *f;
}

int recorded(const ThreadState& s) { return s.depth < kMaxFrames ? s.depth : kMaxFrames; }

void enter(ThreadState& s, const Function& f, const void* site) {
    switch (f.kind) {
        case Kind::Other:
            return;
        case Kind::Operation: {
            if (g_watch.heldCount() == 0) {
                s.held = 0;  // a lock another thread released for this one
            }
            if (s.depth < kMaxFrames) {
                Frame& frame = s.frames[s.depth];
                frame = Frame{};
                frame.function = f.address;
                frame.record.words = f.words;
                frame.record.operation = f.name.c_str();
                frame.record.central = g_watch.central();
                frame.record.heldAtEntry = s.held > 0;
                frame.uncaught = std::uncaught_exceptions();
            }
            ++s.depth;
            return;
        }
        case Kind::Take:
            s.take = {f.address, fromLibrary(site), g_watch.takesByThisThread(), 0};
            if (s.take.fromLibrary) {
                for (int i = 0; i < recorded(s); ++i) {
                    ++s.frames[i].record.takes;
                }
            }
            return;
        case Kind::Release:
            s.release = {f.address, fromLibrary(site), 0, std::uncaught_exceptions()};
            return;
        case Kind::Send:
            if (fromLibrary(site)) {
                for (int i = 0; i < recorded(s); ++i) {
                    kxwitness::CallRecord& r = s.frames[i].record;
                    ++r.sends;
                    r.sendsFree += s.held == 0 ? 1 : 0;
                }
            }
            return;
    }
}

void leave(ThreadState& s, const void* address) {
    if (s.take.function == address) {
        const bool taken = g_watch.takesByThisThread() != s.take.takesBefore;
        s.held += taken ? 1 : 0;
        for (int i = 0; s.take.fromLibrary && i < recorded(s); ++i) {
            s.frames[i].record.refusedTakes += taken ? 0 : 1;
        }
        s.take = {};
        return;
    }
    if (s.release.function == address) {
        if (std::uncaught_exceptions() <= s.release.uncaught) {  // a release that threw left the lock held
            s.held -= s.held > 0 ? 1 : 0;
            for (int i = 0; s.release.fromLibrary && i < recorded(s); ++i) {
                ++s.frames[i].record.releases;
            }
        }
        s.release = {};
        return;
    }
    if (s.depth == 0 || functionAt(address).kind != Kind::Operation) {
        return;
    }
    --s.depth;
    if (s.depth >= kMaxFrames || s.frames[s.depth].function != address) {
        return;
    }
    Frame& frame = s.frames[s.depth];
    frame.record.heldAtExit = s.held > 0;
    frame.record.threw = std::uncaught_exceptions() > frame.uncaught;
    if (g_on.load(std::memory_order_acquire)) {
        g_watch.ended(frame.record);
    }
}

}  // namespace

namespace kxwitness {

void start(const Watch& watch) {
    const std::lock_guard<std::mutex> lock(resolving());
    g_watch = watch;
    g_on.store(true, std::memory_order_release);
}

void stop() { g_on.store(false, std::memory_order_release); }

bool instrumented() { return g_seen.load(std::memory_order_relaxed); }

}  // namespace kxwitness

extern "C" {

void __cyg_profile_func_enter(void* function, void* site) {
    ThreadState& s = t_state;
    if (s.inHook) {
        return;
    }
    if (!g_seen.load(std::memory_order_relaxed)) {
        g_seen.store(true, std::memory_order_relaxed);
    }
    if (!g_on.load(std::memory_order_acquire)) {
        return;
    }
    s.inHook = true;
    enter(s, functionAt(function), site);
    s.inHook = false;
}

void __cyg_profile_func_exit(void* function, void*) {
    ThreadState& s = t_state;
    if (s.inHook || (s.depth == 0 && s.take.function == nullptr && s.release.function == nullptr)) {
        return;
    }
    s.inHook = true;
    leave(s, function);
    s.inHook = false;
}

}  // extern "C"
