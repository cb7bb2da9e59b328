// MLMConnection: the session's connection attached, handed to its exchanges and let go (MLMConnection.h).

#include "session/MLMConnection.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/KXPI.h"
#include "platform/KXPlatformInfo.h"
#include "platform/MangleHostName.h"

namespace {

constexpr const char* kServiceName = "VazerUvadavi";
constexpr const char* kInit = "MLMMessageInstance::Init";

// Copies a text into a fixed field when it fits (with its terminator); never cuts it.
bool copyWhole(char* field, size_t fieldSize, const char* text) {
    size_t n = std::strlen(text);
    if (n >= fieldSize) {
        return false;
    }
    std::memcpy(field, text, n + 1);
    return true;
}

// The service's address on `serverHost` as this machine reaches it.
std::string serviceAddress(const char* serverHost) {
    char hubrinClient[256] = {0};
    KXPlatformInfo().findHubrinClientName(hubrinClient, sizeof(hubrinClient));
    return MangleHostName(serverHost, hubrinClient, 8400, 8042);
}

// A connection's end, once it is out of place and no exchange holds it: disconnected (an error only
// fetches and drops the transport's text). It runs where the last holder lets go, in destructors among
// them.
void disconnect(CKxNetwork& network) {
    inDestructor("MLMMessageInstance::disconnect", "Disconnect", "the connection is deleted", [&] {
        bool flag = false;
        if (network.Disconnect(MLMConnection::kServiceTimeout, flag).IsError()) {
            unsigned long code = 0;
            std::string text;
            network.GetLastErrorGenericText(&code, text, 0);
        }
    });
}

// The re-creation mark, set while a re-creation attaches and cleared on every way out of it.
class Reconnecting {
public:
    explicit Reconnecting(bool& mark) : m_mark(mark) { m_mark = true; }
    ~Reconnecting() { m_mark = false; }
    Reconnecting(const Reconnecting&) = delete;
    Reconnecting& operator=(const Reconnecting&) = delete;

private:
    bool& m_mark;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The three attaches

int MLMConnection::init(int platformType, const char* host) {
    std::lock_guard<std::mutex> attaching(m_attachMutex);
    ConnectionHold made;
    return attachInPlace(platformType, host, made, false);
}

bool MLMConnection::recreate(ConnectionHold& connection, uint64_t seen) {
    std::lock_guard<std::mutex> attaching(m_attachMutex);
    const bool attachEndedSince = m_attachesEnded.load(std::memory_order_relaxed) != seen;
    if (attachEndedSince && m_lastAttachFailed) {
        connection.reset();  // an attach that ended since this exchange failed, failed: its answer too
        return false;
    }
    ConnectionHold now = inPlace();
    if (now != nullptr && now != connection && (attachEndedSince || now->IsConnectionGood())) {
        connection = std::move(now);  // another thread attached: after the failure, or good before it
        return true;
    }
    // The connection replaced leaves the session before the new attach: disconnected now, unless an
    // exchange still holds it (then with that exchange's end).
    const bool tookOut = now != nullptr;
    install({});
    now.reset();
    connection.reset();
    const Reconnecting mark(m_reconnecting);
    return attachInPlace(static_cast<int>(m_platformType.load()), nullptr, connection, tookOut) == 0;
}

bool MLMConnection::attachBeforeReceive(ConnectionHold& connection) {
    std::lock_guard<std::mutex> attaching(m_attachMutex);
    connection = inPlace();
    if (connection != nullptr) {
        return true;  // another thread attached while this one waited for it
    }
    const int result = attachInPlace(static_cast<int>(m_platformType.load()), nullptr, connection, false);
    return result == 0 && connection != nullptr;  // a cloud laptop's Init makes none
}

int MLMConnection::attachInPlace(int platformType, const char* host, ConnectionHold& made, bool tookOut) {
    int result = -1;
    try {
        result = attachAs(platformType, host, made);
    } catch (const std::bad_alloc&) {
        // The attach address or the network object could not be had: the attach fails for want of memory.
        made.reset();
        raiseNoMemory();
    }
    // One made goes in place, attached or not, as a re-attach leaves the object. None made (refused before
    // it, or deferred): what is in place stays, and an attach that changed nothing answers no failure.
    if (made != nullptr) {
        install(made);
    } else if (!tookOut) {
        return result;
    }
    m_lastAttachFailed = result != 0;
    m_attachesEnded.fetch_add(1, std::memory_order_release);
    return result;
}

// ---------------------------------------------------------------------------------------------------
// The objects in place

ConnectionHold MLMConnection::inPlace() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_inPlace;
}

ReleaseHold MLMConnection::forRelease() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_inPlace != nullptr ? ReleaseHold(m_inPlace) : ReleaseHold(m_lastMade);
}

void MLMConnection::install(ConnectionHold next) {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::swap(m_inPlace, next);
}  // `next` holds the one replaced: it is disconnected here, outside the mutex, unless an exchange holds it

int MLMConnection::isGood() const {
    ConnectionHold connection = inPlace();
    return connection != nullptr && connection->IsConnectionGood() ? 1 : 0;
}

void MLMConnection::abort() {
    if (ConnectionHold connection = inPlace(); connection != nullptr) {
        kxsStatus status;
        bool flag = false;
        connection->AbortConnection(status, kServiceTimeout, flag);
    }
}

// ---------------------------------------------------------------------------------------------------
// One attach

int MLMConnection::attachAs(int platformType, const char* host, ConnectionHold& made) {
    KXPI_Session session(0, 1);
    KXPlatformInfo info;

    if (info.IsCloudLaptopClient() == 1 && !m_reconnecting) {
        m_platformType = platformType;
        return 0;
    }

    char clientName[256] = {0};
    if (info.getKXPlatformType() & 1) {
        info.getHubrinClientName(clientName, sizeof(clientName));
    } else {
        const char* machine = info.getPhysicalMachine();
        if (machine && !copyWhole(clientName, sizeof(clientName), machine)) {
            m_log.Error(kInit, "Machine name [%.64s...] is too long", machine);
            return -1;
        }
    }

    std::string address;
    bool prepared = false;
    switch (platformType) {
        case KXMMPlatform::Client:
        case KXMMPlatform::CentralServer:
            prepared = prepareAttachToCentralServerHost(platformType, address);
            break;
        case KXMMPlatform::MediaAgent:
            prepared = prepareAttachAsMediaAgent(host, session, address);
            break;
        default:
            m_log.debug("KXMMbase: Invalid platform type");
    }
    if (!prepared) {
        return -1;
    }

    // A new object each time: one that other threads may be exchanging on is never attached anew. The
    // session keeps the object itself as the last one made, and hands out its connection, which is
    // disconnected when its last holder lets go (the object is deleted once both let go).
    ObjectHold object(std::make_shared<CKxNetwork>());  // memory running out: attachInPlace() reports it
    made = ConnectionHold(std::shared_ptr<CKxNetwork>(object.get(), [object](CKxNetwork* network) mutable {
        disconnect(*network);
        object.reset();
    }));

    bool flag = false;
    CQiError result = made->Attach_RemoteService(address.c_str(), kServiceName, clientName, kServiceTimeout, flag);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::swap(m_lastMade, object);  // after the attach: releases on other threads may go through it from now
    }  // `object` holds the one made before, which goes as this returns unless a connection of it is still held
    if (result.IsError()) {
        unsigned long code = 0;
        std::string text;
        made->GetLastErrorGenericText(&code, text, 0);
        m_log.Error(kInit, "Attach failed. Error:[%s]", result.AsString().c_str());
        return -1;
    }
    m_platformType = platformType;
    return 0;
}

bool MLMConnection::prepareAttachToCentralServerHost(int platformType, std::string& address) {
    std::unique_ptr<KXPI_PlatformBase> platform(
        platformType == KXMMPlatform::Client ? static_cast<KXPI_PlatformBase*>(new (std::nothrow) KXPI_Dovrel())
                                             : static_cast<KXPI_PlatformBase*>(new (std::nothrow) KXPI_Hubrin()));
    if (platform == nullptr) {
        raiseNoMemory();
        return false;
    }
    platform->setFocus(KXPI_Focus::getFocus());
    // The host name is the platform object's: it is read while the object lives.
    const char* serverHost = platform->invalidKXPlatform() ? nullptr : platform->getHubrinHostName();
    if (serverHost == nullptr) {
        return false;
    }
    if (!setServerHost(serverHost)) {
        m_log.Error(kInit, "Server host name [%.64s...] is too long", serverHost);
        return false;
    }
    address = serviceAddress(serverHost);
    return true;
}

bool MLMConnection::prepareAttachAsMediaAgent(const char* host, KXPI_Session& session, std::string& address) {
    KXPI_MediaAgent agent;
    const char* focus = KXPI_Focus::getFocus();
    agent.setFocus(focus);
    if (agent.invalidKXPlatform()) {
        if (focus) {
            m_log.Error(kInit, "KXPI_PT_MA is an invalid platform for focus %s", focus);
        } else {
            m_log.Error(kInit, "KXPI_PT_MA is an invalid platform");
        }
        return false;
    }
    if (session.IsAntiChatterFlagOn()) {
        m_log.DebugLvl(kInit, 5,
                       "Media Agent is installed in Decoupled mode (AntiChatter key is set). Prevent "
                       "connection to MM on HX...");
        return false;
    }
    const char* serverHost = host != nullptr ? host : agent.getHubrinHostName();
    if (serverHost == nullptr) {
        m_log.Error(kInit, "getHubrinHostName() failed");
        return false;
    }
    if (!setServerHost(serverHost)) {
        m_log.Error(kInit, "Server host name [%.64s...] is too long", serverHost);
        return false;
    }
    address = host != nullptr ? std::string(serverHost) : serviceAddress(serverHost);
    return true;
}

bool MLMConnection::setServerHost(const char* host) {
    std::lock_guard<std::mutex> guard(m_serverHostMutex);
    return copyWhole(m_serverHost, sizeof(m_serverHost), host);
}

void MLMConnection::copyServerHost(char* buffer, size_t size) const {
    std::lock_guard<std::mutex> guard(m_serverHostMutex);
    if (buffer != nullptr && size > 0) {
        kxmm_detail::copyBounded(buffer, size, m_serverHost);
    }
}
