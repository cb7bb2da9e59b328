// The provisioning message classes are header-only: they add nothing to CNMessageBase but their
// namespace, class number and tag.
#include "platform/StorageProvisioningMessages.h"
