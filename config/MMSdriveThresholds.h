#pragma once
// The drive counter and threshold record. The configuration class reads and writes the service's drive
// threshold table as entries of this record (fields 6 to 12 are then limits); the drive class holds it
// twice, once for a drive's current counts and once for its thresholds.

#include <cstddef>
#include <cstdint>

struct MMSdriveThresholds {
    int32_t driveTypeId = 0;
    char driveTypeName[16] = {};      // NUL-terminated
    int32_t restoresLifetime = 0;
    int32_t backupsLifetime = 0;
    int32_t mountsLifetime = 0;
    int32_t softErrorsSinceClean = 0;
    int32_t softErrorsLifetime = 0;
    int32_t hardErrorsSinceClean = 0;
    int32_t hardErrorsLifetime = 0;
    int32_t mtsUsedSinceClean = 0;
    int32_t mtsUsedLifetime = 0;
    int32_t value12 = 0;              // the service's; a limit passed through by the threshold table
    int32_t lastCleanTime = 0;
    int32_t value14 = 0;              // the service's; read by no one here
    int32_t driveCategory = 0;
};
static_assert(sizeof(MMSdriveThresholds) == 72);
static_assert(offsetof(MMSdriveThresholds, driveTypeName) == 4);
static_assert(offsetof(MMSdriveThresholds, restoresLifetime) == 20);
static_assert(offsetof(MMSdriveThresholds, softErrorsSinceClean) == 32);
static_assert(offsetof(MMSdriveThresholds, value12) == 56);
static_assert(offsetof(MMSdriveThresholds, lastCleanTime) == 60);
static_assert(offsetof(MMSdriveThresholds, driveCategory) == 68);
