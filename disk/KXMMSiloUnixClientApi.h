#pragma once
// Plain entry points for programs that do not use the API classes: each looks up one mount path at the
// service, through a media agent's session of its own, and hands back its path. 0 on success, 1 on any
// failure. Only the low 32 bits of the ids are used.

#ifdef __cplusplus
extern "C" {
#endif

// The path of a mount path, copied with its terminator into the caller's buffer of `size` bytes.
int getMMClientApiMountPathInfo(long mountPathId, char* buffer, int size);
// The same, looked up by two ids (the third id 0, no name).
int getMMClientApiMountPathInfo2(long firstId, long secondId, char* buffer, int size);
// The path looked up by three ids and a name (null is taken as empty), as a new text allocated with
// calloc that the caller releases with free; *path is written only on success.
int getMMClientApiMountPathInfo22(long firstId, long secondId, long thirdId, const char* name, char** path);
#ifdef __cplusplus
}
#endif
