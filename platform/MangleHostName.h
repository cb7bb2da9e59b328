#pragma once
#include <string>

// The address to attach to, given the central server's host, its client name and two ports.
std::string MangleHostName(const char* host, const char* clientName, int port, int altPort);
