#pragma once
// The one process-wide description of the machine the library runs on: its role, names, installed
// packages and registry. The platform objects and KXPlatformInfo read it; a test fixture sets it and
// resets it. Its defaults describe a client machine with an empty registry.

#include <map>
#include <string>
#include <utility>

struct KxProfile {
    int platformType = 4;                 // 1 central server, 2 media agent, 4 client
    std::string focus = "Instance001";
    std::string clientName = "client01";  // this machine's client name
    std::string machineName = "client01.example";
    std::string hubrinHostName = "cs01.example";  // empty: the central server's host is unknown
    std::string hubrinClientName = "cs01";
    bool cloudLaptopClient = false;
    bool decoupledMediaAgent = false;     // media agent installed in decoupled mode
    bool coreMAInstalled = false;
    bool fullMAInstalled = false;
    int snapDebugLevel = 0;
    std::map<std::pair<std::string, std::string>, long long> registry;  // (key, value name) -> value
    std::string lastAccessClientList;     // what the file-system agent last wrote to the registry
    bool accessClientListWriteFails = false;
};

KxProfile& kxProfile();
void kxResetProfile();
