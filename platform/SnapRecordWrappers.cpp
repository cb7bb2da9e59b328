/*
 * Moves snapshot data between wrapper objects, which hold strings and vectors, and flat XDR
 * records, which hold raw pointers and counted lists. A fillXDRStruct copies a wrapper into a
 * record, an assignment from a record copies it back, and the matching freeXDRStruct gives back
 * the memory the record owns. The helpers in snaprec do the shared work on texts, keyed fields and
 * configuration lists. Fills overwrite pointers without freeing them, so a record must start out
 * empty, and it must be released even after a fill that failed half way. The dump and info methods
 * build log text and leave it out when memory runs short.
 */
#include "platform/SnapRecordWrappers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sstream>

namespace snaprec {

// Gives the slot its own copy of the text. The old pointer is dropped, not freed, so the slot must
// not own anything on entry. An empty text succeeds and is stored as null, so null after a true
// result means empty, and null after false means no memory.
bool copyText(char*& slot, const std::string& text) {
    slot = nullptr;
    if (text.empty()) {
        return true;
    }
    // The trailing () zeroes the array, and that supplies the terminator: "abc" gets 4 bytes, 3
    // are copied and the fourth stays 0. With nothrow, a lack of memory comes back as a false
    // result instead of an exception.
    slot = new (std::nothrow) char[text.size() + 1]();
    if (slot == nullptr) {
        return false;
    }
    std::memcpy(slot, text.data(), text.size());
    return true;
}

// The elements own their texts, so each list is released with a function that frees them;
// releasing the array alone would lose the keys and string values.
void freeFields(ISExtendedFieldsXdr& x) {
    freeList(x.int64s, [](ISExtField64& f) { freeText(f.key); });
    freeList(x.int32s, [](ISExtField32& f) { freeText(f.key); });
    freeList(x.strings, [](ISExtFieldStr& f) {
        freeText(f.key);
        freeText(f.value);
    });
}

void freeConfigs(ISConfigsXdr& c) {
    freeList(c.ints, [](ISExtField32& f) { freeText(f.key); });
    freeList(c.strings, [](ISExtFieldStr& f) {
        freeText(f.key);
        freeText(f.value);
    });
}

void freeStatus(ISStatusXdr& s) { freeText(s.errorText); }

namespace {
template <class T, class V>
int fillKeyed(MMList<T>& l, const std::vector<std::pair<std::string, V>>& values, bool (*put)(T&, const V&)) {
    // Sizes the list for all values first, then fills it by index. The first failure ends the loop
    // with 1 and leaves the finished copies in the list, where the record's release finds them.
    if (!newList(l, values.size())) {
        return 1;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        // put runs only after the key was copied. For the number lists it cannot fail; for strings
        // it is a second copyText, which can.
        if (!copyText(l.items[i].key, values[i].first) || !put(l.items[i], values[i].second)) {
            return 1;
        }
    }
    return 0;
}
bool put64(ISExtField64& f, const long long& v) {
    f.value = v;
    return true;
}
bool put32(ISExtField32& f, const int& v) {
    f.value = v;
    return true;
}
bool putText(ISExtFieldStr& f, const std::string& v) { return copyText(f.value, v); }
}  // namespace

int fillFields(const ISExtendedFieldsDS& ds, ISExtendedFieldsXdr& x) {
    // The single | is deliberate in effect: unlike ||, it runs all three fills even when one
    // fails. Each gives 0 or 1, so the result is 0 only if all three succeeded; 0 | 1 | 0 gives 1.
    return fillKeyed(x.int64s, ds.m_int64, put64) | fillKeyed(x.int32s, ds.m_int32, put32) |
           fillKeyed(x.strings, ds.m_strings, putText);
}

void readFields(const ISExtendedFieldsXdr& x, ISExtendedFieldsDS& ds) {
    // Starting from a fresh object drops fields left from an earlier record. The loops then append
    // in record order without looking for equal keys, so duplicates in the record stay duplicates
    // here, and a later get finds the first of them.
    ds = ISExtendedFieldsDS();
    for (int32_t i = 0; i < listCount(x.int64s); ++i) {
        ds.m_int64.emplace_back(text(x.int64s.items[i].key), x.int64s.items[i].value);
    }
    for (int32_t i = 0; i < listCount(x.int32s); ++i) {
        ds.m_int32.emplace_back(text(x.int32s.items[i].key), x.int32s.items[i].value);
    }
    for (int32_t i = 0; i < listCount(x.strings); ++i) {
        ds.m_strings.emplace_back(text(x.strings.items[i].key), text(x.strings.items[i].value));
    }
}

int fillConfigs(const std::vector<std::pair<std::string, int>>& ints,
                const std::vector<std::pair<std::string, std::string>>& strings, ISConfigsXdr& c) {
    // As in fillFields, both lists are attempted whatever the first one returns.
    return fillKeyed(c.ints, ints, put32) | fillKeyed(c.strings, strings, putText);
}

void readConfigs(const ISConfigsXdr& c, std::vector<std::pair<std::string, int>>& ints,
                 std::vector<std::pair<std::string, std::string>>& strings) {
    // Cleared first, so reading a second record into the same wrapper replaces its configuration
    // instead of adding to it.
    ints.clear();
    strings.clear();
    for (int32_t i = 0; i < listCount(c.ints); ++i) {
        ints.emplace_back(text(c.ints.items[i].key), c.ints.items[i].value);
    }
    for (int32_t i = 0; i < listCount(c.strings); ++i) {
        strings.emplace_back(text(c.strings.items[i].key), text(c.strings.items[i].value));
    }
}

}  // namespace snaprec

using namespace snaprec;

namespace {
// The texts below are for log lines: one that cannot be built for want of memory is left out (empty),
// as a log drops what it cannot format.
template <class Build>
std::string logText(Build build) noexcept {
    // Only bad_alloc is caught. The function is noexcept, so any other exception out of build
    // would end the program.
    try {
        return build();
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}
// The text a stream built; a stream that cannot grow stops writing (it sets badbit) instead of throwing.
std::string streamed(const std::ostringstream& s) {
    // Without this check a stream that ran out of memory would hand back a shortened text as if it
    // were whole. Throwing bad_alloc lets logText or appendLogText drop the text instead.
    if (s.bad()) {
        throw std::bad_alloc();
    }
    return s.str();
}
template <class Build>
void appendLogText(std::string& out, Build build) noexcept {
    try {
        // The whole text is built before anything is appended, and a failed append leaves the
        // string as it was, so out ends up with the complete addition or with none.
        out += build();
    } catch (const std::bad_alloc&) {
    }
}
}  // namespace

// ---- ISExtendedFieldsDS ----

namespace {
template <class V>
void setKeyed(std::vector<std::pair<std::string, V>>& fields, const std::string& key, const V& value) {
    // Replaces the value of the first equal key in place, or appends a new pair. Setting a=1, b=2,
    // a=3 leaves a=3, b=2: the order of first setting is kept, and that is the order in which the
    // pairs reach the record.
    for (auto& f : fields) {
        if (f.first == key) {
            f.second = value;
            return;
        }
    }
    fields.emplace_back(key, value);
}
template <class V>
bool getKeyed(const std::vector<std::pair<std::string, V>>& fields, const std::string& key, V& value) {
    // On a miss the value is left untouched, so a caller can put a default there before asking.
    for (const auto& f : fields) {
        if (f.first == key) {
            value = f.second;
            return true;
        }
    }
    return false;
}
}  // namespace

void ISExtendedFieldsDS::setExtendedFieldInt64(const std::string& key, long long value) {
    setKeyed(m_int64, key, value);
}
void ISExtendedFieldsDS::setExtendedFieldInt32(const std::string& key, int value) { setKeyed(m_int32, key, value); }
void ISExtendedFieldsDS::setExtendedFieldString(const std::string& key, const std::string& value) {
    setKeyed(m_strings, key, value);
}
bool ISExtendedFieldsDS::getExtendedFieldInt64(const std::string& key, long long& value) const {
    return getKeyed(m_int64, key, value);
}
bool ISExtendedFieldsDS::getExtendedFieldInt32(const std::string& key, int& value) const {
    return getKeyed(m_int32, key, value);
}
bool ISExtendedFieldsDS::getExtendedFieldString(const std::string& key, std::string& value) const {
    return getKeyed(m_strings, key, value);
}

void ISExtendedFieldsDS::dump(std::string& out, bool) const {
    // Adds to whatever out already holds. The three kinds follow one another without a heading: an
    // int64 size of 5 and a string name of x append "size=5;name=x;". The bool argument has no
    // effect.
    appendLogText(out, [&] {
        std::ostringstream s;
        for (const auto& f : m_int64) {
            s << f.first << "=" << f.second << ";";
        }
        for (const auto& f : m_int32) {
            s << f.first << "=" << f.second << ";";
        }
        for (const auto& f : m_strings) {
            s << f.first << "=" << f.second << ";";
        }
        return streamed(s);
    });
}

// ---- SMControlHostInfo ----

SMControlHostInfo& SMControlHostInfo::operator=(const MM_SMControlHostInfo& rec) {
    // Every member written here is overwritten, and readConfigs clears both configuration lists,
    // so nothing from an earlier record remains in them.
    m_controlHostId = rec.controlHostId;
    m_snapShotEngineId = rec.snapShotEngineId;
    m_hostFlags = rec.hostFlags;
    m_reserveField1 = rec.reserveField1;
    m_reserveField2 = rec.reserveField2;
    m_hostName = text(rec.hostName);
    m_arrayId = text(rec.arrayId);
    m_vendorName = text(rec.vendorName);
    m_hostIP = text(rec.hostIP);
    m_reserveFieldStr = text(rec.reserveFieldStr);
    readConfigs(rec.configs, m_configInts, m_configStrings);
    return *this;
}

int SMControlHostInfo::fillXDRStruct(MM_SMControlHostInfo& rec) const {
    rec.controlHostId = m_controlHostId;
    rec.snapShotEngineId = m_snapShotEngineId;
    rec.hostFlags = m_hostFlags;
    rec.reserveField1 = m_reserveField1;
    rec.reserveField2 = m_reserveField2;
    // Calling copyText on the left of && keeps the later copies running after a failure. All five
    // slots are thus set to a copy or to null before the record reaches freeXDRStruct.
    bool ok = copyText(rec.hostName, m_hostName);
    ok = copyText(rec.arrayId, m_arrayId) && ok;
    ok = copyText(rec.vendorName, m_vendorName) && ok;
    ok = copyText(rec.hostIP, m_hostIP) && ok;
    ok = copyText(rec.reserveFieldStr, m_reserveFieldStr) && ok;
    ok = fillConfigs(m_configInts, m_configStrings, rec.configs) == 0 && ok;
    return ok ? 0 : 1;
}

void SMControlHostInfo::setArrayConfigValueInt(const std::string& key, int value) {
    setKeyed(m_configInts, key, value);
}
void SMControlHostInfo::setArrayConfigValueStr(const std::string& key, const std::string& value) {
    setKeyed(m_configStrings, key, value);
}
bool SMControlHostInfo::getArrayConfigValueInt(const std::string& key, int& value) const {
    return getKeyed(m_configInts, key, value);
}
bool SMControlHostInfo::getArrayConfigValueStr(const std::string& key, std::string& value) const {
    return getKeyed(m_configStrings, key, value);
}

// ---- SMVolSnapInfo ----

void SMVolSnapInfo::resetStatusAndError(bool) {
    // Clears the status, the error code and the error text; the lists, job ids and flags stay. The
    // argument is ignored.
    m_status = 0;
    m_errorCode = 0;
    m_errorString.clear();
}

void SMVolSnapInfo::addMetaData(const SMMetaDataInfo& entry, bool replace) {
    if (replace) {
        for (SMMetaDataInfo& m : m_metaData) {
            // An entry is the same when metadata type, reference type and reference id all agree;
            // its data and database mode do not count. With replace set, the first such entry is
            // overwritten where it stands. Without it, the entry is appended even if an equal one
            // exists.
            if (m.getMetaDataType() == entry.getMetaDataType() && m.getRefType() == entry.getRefType() &&
                m.getRefId() == entry.getRefId()) {
                m = entry;
                return;
            }
        }
    }
    m_metaData.push_back(entry);
}

std::string SMVolSnapInfo::getReqeustInfoStr(int) const {
    return logText([&] {
        std::ostringstream s;
        s << "OpType[" << m_snapOpType << "] Job[" << m_jobId << "] SnapJob[" << m_snapJobId << "] Status[" << m_status
          << "] Err[" << m_errorCode << ":" << m_errorString << "]";
        return streamed(s);
    });
}

std::string SMVolSnapInfo::getVolSnapInfoStr() const {
    return logText([&] {
        std::ostringstream s;
        // These are counts, not contents: 2 volumes, 1 snapshot and 3 metadata entries read "V-2
        // S-1 M-0 C-0 D-3". Remote copies are not counted.
        s << "V-" << m_volumes.size() << " S-" << m_snaps.size() << " M-" << m_maps.size() << " C-"
          << m_controlHosts.size() << " D-" << m_metaData.size();
        return streamed(s);
    });
}

int SMVolSnapInfo::fillCommon(MMList<MM_SMVolumeInfo>& volumes, MMList<MM_SMSnapInfo>& snaps,
                              MMList<MM_SMVolSnapOption>& options, MMList<MM_SMVolSnapMapInfo>& maps,
                              MMList<MM_SMVolSnapEntry>& entries, int32_t* fields1, int32_t& opType,
                              char*& text) const {
    // Fills the part that both volume-snapshot records share, taking it member by member because
    // the records are separate types. The lists are all made before any is filled. The first
    // failure clears ok, which stops the remaining allocations and skips the loops below.
    bool ok = newList(volumes, m_volumes.size()) && newList(snaps, m_snaps.size()) &&
              newList(options, m_metaData.size()) && newList(maps, m_maps.size()) &&
              newList(entries, m_remoteCopies.size());
    for (size_t i = 0; ok && i < m_volumes.size(); ++i) {
        MM_SMVolumeInfo& v = volumes.items[i];
        v.volumeId = m_volumes[i].m_volumeId;
        v.copyId = m_volumes[i].m_copyId;
        v.appId = m_volumes[i].m_appId;
        v.flags = m_volumes[i].m_flags;
        ok = copyText(v.name, m_volumes[i].m_name);
    }
    for (size_t i = 0; ok && i < m_snaps.size(); ++i) {
        snaps.items[i].snapId = m_snaps[i].m_snapId;
        snaps.items[i].flags = m_snaps[i].m_flags;
        ok = copyText(snaps.items[i].name, m_snaps[i].m_name);
    }
    for (size_t i = 0; ok && i < m_metaData.size(); ++i) {
        MM_SMVolSnapOption& o = options.items[i];
        // Metadata travels in the option list under other names: reference type as type, metadata
        // type as key, reference id as reserved1 and database mode as reserved2. The assignment
        // from MM_SMVolSnapInfo undoes exactly this mapping, so change both together.
        o.type = m_metaData[i].getRefType();
        o.key = m_metaData[i].getMetaDataType();
        o.reserved1 = m_metaData[i].getRefId();
        o.reserved2 = m_metaData[i].getDbOpMode();
        ok = copyText(o.value, m_metaData[i].getMetaData());
    }
    for (size_t i = 0; ok && i < m_maps.size(); ++i) {
        maps.items[i].volumeId = m_maps[i].m_volumeId;
        maps.items[i].snapId = m_maps[i].m_snapId;
    }
    for (size_t i = 0; ok && i < m_remoteCopies.size(); ++i) {
        entries.items[i].ids[0] = m_remoteCopies[i].m_id;
        entries.items[i].flags = m_remoteCopies[i].m_flags;
    }
    // The scalar fields share one array, with the kVs constants as positions. They are written
    // even when a copy above failed. The assignment from a record reads the same positions back,
    // so a new field needs a line in both places.
    fields1[kVsStatus] = m_status;
    fields1[kVsErrorCode] = m_errorCode;
    fields1[kVsJobId] = m_jobId;
    fields1[kVsSnapJobId] = m_snapJobId;
    fields1[kVsRetrieveValidFlags] = m_retrieveValidFlags;
    fields1[kVsSnapActionFlags] = m_snapActionFlags;
    fields1[kVsOpSource] = m_opSource;
    fields1[kVsOpMode] = m_opMode;
    fields1[kVsVmHostId] = m_vmHostId;
    fields1[kVsRemoteOp] = m_remoteOp;
    fields1[kVsRemoteOpStatus] = m_remoteOpStatus;
    opType = m_snapOpType;
    // After an earlier failure copyText is not reached and the text slot keeps its old value.
    // Since the release frees that slot, it has to be null before the fill.
    ok = ok && copyText(text, m_errorString);
    return ok ? 0 : 1;
}

int SMVolSnapInfo::fillXDRStruct(MM_SMVolSnapInfo& rec) const {
    int result =
        fillCommon(rec.volumes, rec.snaps, rec.options, rec.maps, rec.entries, rec.fields1, rec.snapOpType, rec.text);
    // Control hosts exist only in this record type, so they follow the common part. The first host
    // that fails ends the loop and its result is returned; hosts filled before it stay in the
    // record for freeXDRStruct.
    if (result == 0 && newList(rec.controlHosts, m_controlHosts.size())) {
        for (size_t i = 0; result == 0 && i < m_controlHosts.size(); ++i) {
            result = m_controlHosts[i].fillXDRStruct(rec.controlHosts.items[i]);
        }
        return result;
    }
    return 1;
}

SMVolSnapInfo& SMVolSnapInfo::operator=(const MM_SMVolSnapInfo& rec) {
    // Each list is cleared before it is refilled, so the wrapper ends up mirroring this record
    // alone. The texts are copied into strings, and the record keeps its own memory and still
    // needs its release.
    m_volumes.clear();
    for (int32_t i = 0; i < listCount(rec.volumes); ++i) {
        const MM_SMVolumeInfo& v = rec.volumes.items[i];
        SMVolumeInfo w;
        w.m_volumeId = v.volumeId;
        w.m_copyId = v.copyId;
        w.m_appId = v.appId;
        w.m_flags = v.flags;
        w.m_name = text(v.name);
        m_volumes.push_back(w);
    }
    m_snaps.clear();
    for (int32_t i = 0; i < listCount(rec.snaps); ++i) {
        m_snaps.push_back({rec.snaps.items[i].snapId, rec.snaps.items[i].flags, text(rec.snaps.items[i].name)});
    }
    m_metaData.clear();
    for (int32_t i = 0; i < listCount(rec.options); ++i) {
        const MM_SMVolSnapOption& o = rec.options.items[i];
        SMMetaDataInfo m;
        m.setRefType(o.type);
        m.setMetaDataType(o.key);
        m.setRefId(static_cast<int>(o.reserved1));
        m.setDbOpMode(static_cast<int>(o.reserved2));
        m.setMetaData(text(o.value));
        m_metaData.push_back(m);
    }
    m_maps.clear();
    for (int32_t i = 0; i < listCount(rec.maps); ++i) {
        m_maps.push_back({rec.maps.items[i].volumeId, rec.maps.items[i].snapId});
    }
    m_controlHosts.clear();
    for (int32_t i = 0; i < listCount(rec.controlHosts); ++i) {
        SMControlHostInfo h;
        // The conversion is the host's assignment operator, hence the empty object made first and
        // assigned afterwards.
        h = rec.controlHosts.items[i];
        m_controlHosts.push_back(h);
    }
    m_remoteCopies.clear();
    for (int32_t i = 0; i < listCount(rec.entries); ++i) {
        // The order in the braces matters: flags come first here and then the id, while the
        // snapshots above give the id first. Only ids[0] is used, matching what fillCommon writes.
        m_remoteCopies.push_back({rec.entries.items[i].flags, rec.entries.items[i].ids[0]});
    }
    m_status = rec.fields1[kVsStatus];
    m_errorCode = rec.fields1[kVsErrorCode];
    m_jobId = rec.fields1[kVsJobId];
    m_snapJobId = rec.fields1[kVsSnapJobId];
    m_retrieveValidFlags = rec.fields1[kVsRetrieveValidFlags];
    m_snapActionFlags = rec.fields1[kVsSnapActionFlags];
    m_opSource = rec.fields1[kVsOpSource];
    m_opMode = rec.fields1[kVsOpMode];
    m_vmHostId = rec.fields1[kVsVmHostId];
    m_remoteOp = rec.fields1[kVsRemoteOp];
    m_remoteOpStatus = rec.fields1[kVsRemoteOpStatus];
    m_snapOpType = rec.snapOpType;
    m_errorString = text(rec.text);
    // The devices to clean up are the caller's own and do not travel.
    m_deviceToCleanup.clear();
    return *this;
}

// ---- SMArrayInfo and SMVolSnapInfo2 ----

SMArrayInfo::SMArrayInfo() : m_in(new SMArrayInfoIn) {}
SMArrayInfo::~SMArrayInfo() { delete m_in; }
// Each object owns its own SMArrayInfoIn, and the destructor deletes it. Copying therefore clones
// the contents; sharing the pointer would delete it twice. Assignment copies into the existing
// object and keeps the pointer.
SMArrayInfo::SMArrayInfo(const SMArrayInfo& other) : m_in(new SMArrayInfoIn(*other.m_in)) {}
SMArrayInfo& SMArrayInfo::operator=(const SMArrayInfo& other) {
    *m_in = *other.m_in;
    return *this;
}
void SMArrayInfo::setId(int id) { m_in->setId(id); }
void SMArrayInfo::setArrayName(std::string name) { m_in->setArrayName(name); }
int SMArrayInfo::getId() const { return m_in->m_id; }
const std::string& SMArrayInfo::getArrayName() const { return m_in->m_name; }

// The second argument is neither read nor written, so a caller gets nothing back through it. Equal
// arrays are not looked for and are added again.
void SMVolSnapInfo2::addArray(const SMArrayInfo& array, int&) { m_arrays.push_back(array); }

int SMVolSnapInfo2::fillXDRStruct(MM_SMVolSnapInfo2& rec) const {
    // The common part must succeed before the array list is made. Any failure, here or in the
    // loop, returns 1 at once with a partly filled record. The record's text2 is not written,
    // although freeXDRStruct frees it, so it must be null or owned beforehand.
    if (fillCommon(rec.volumes, rec.snaps, rec.options, rec.maps, rec.entries, rec.fields1, rec.snapOpType, rec.text) !=
            0 ||
        !newList(rec.arrays, m_arrays.size())) {
        return 1;
    }
    for (size_t i = 0; i < m_arrays.size(); ++i) {
        rec.arrays.items[i].arrayId = m_arrays[i].getId();
        if (!copyText(rec.arrays.items[i].arrayName, m_arrays[i].getArrayName())) {
            return 1;
        }
    }
    return 0;
}

// ---- engines, relations, DFM jobs ----

SMSnapShotEngineInfo& SMSnapShotEngineInfo::operator=(const MM_SMSnapShotEngineInfo& rec) {
    m_engineId = rec.engineId;
    m_flags = rec.flags;
    m_vendorName = text(rec.vendorName);
    m_engineName = text(rec.engineName);
    return *this;
}

SMSnapShotEngineInfo& SMSnapShotEngineInfo::operator=(const ISEngineXdr& rec) {
    m_engineId = rec.engineId;
    m_flags = rec.flags;
    m_vendorName = text(rec.vendorName);
    m_engineName = text(rec.engineName);
    return *this;
}

int SMSnapShotEngineInfo::fillXDRStruct(ISEngineXdr& rec) const {
    rec.engineId = m_engineId;
    rec.flags = m_flags;
    bool ok = copyText(rec.vendorName, m_vendorName);
    ok = copyText(rec.engineName, m_engineName) && ok;
    // A negative engine id fails the fill, while 0 passes. The test comes after the copies: id -1
    // with both names set returns 1, and the record already owns two texts.
    return ok && m_engineId >= 0 ? 0 : 1;
}

SMSnapToSnapInfo::SMSnapToSnapInfo() { init(); }
SMSnapToSnapInfo::~SMSnapToSnapInfo() = default;
// Resets the two ids but not the three names, so on a reused object the old names stay until a
// record is assigned.
void SMSnapToSnapInfo::init() {
    m_sourceSnapId = 0;
    m_targetSnapId = 0;
}

SMSnapToSnapInfo& SMSnapToSnapInfo::operator=(const MM_SMSnapToSnapInfo& rec) {
    m_sourceSnapId = rec.sourceSnapId;
    m_targetSnapId = rec.targetSnapId;
    m_sourceName = text(rec.sourceName);
    m_targetName = text(rec.targetName);
    m_relationName = text(rec.relationName);
    return *this;
}

int SMDFMJobInfo::fillXDRStruct(MM_SMDFMJobInfo& rec) const {
    rec.jobId = m_jobId;
    bool ok = copyText(rec.dataSetName, m_dataSetName);
    ok = copyText(rec.jobName, m_jobName) && ok;
    // Job id 0 is accepted and a negative one is refused, again after the names were copied. The
    // record's text member is not filled here but is freed with the others.
    return ok && m_jobId >= 0 ? 0 : 1;
}

// ---- replication ----

SMAppReplConfigInfo& SMAppReplConfigInfo::operator=(const MM_SMAppReplConfigInfo& rec) {
    m_appId = rec.appId;
    m_archGroupCopyId = rec.archGroupCopyId;
    m_controlHostId = rec.controlHostId;
    m_relationId = rec.relationId;
    m_extRelationId = rec.extRelationId;
    m_extRelationName = text(rec.extRelationName);
    m_nodeId = rec.nodeId;
    m_dataSetId = rec.dataSetId;
    m_dataSetName = text(rec.dataSetName);
    m_flags = rec.flags;
    m_reserveField1 = rec.reserveField1;
    m_reserveField2 = rec.reserveField2;
    m_reserveFieldStr = text(rec.reserveFieldStr);
    return *this;
}

SMArrayReplicaInfo& SMArrayReplicaInfo::operator=(const MM_SMArrayReplicaInfo& rec) {
    m_opStatus = rec.opStatus;
    m_replicaId = rec.replicaId;
    m_errorCode = rec.errorCode;
    m_errorString = text(rec.errorString);
    m_groupId = rec.groupId;
    return *this;
}

int SMArrayReplicaInfo::fillXDRStruct(MM_SMArrayReplicaInfo& rec) const {
    rec.opStatus = m_opStatus;
    rec.replicaId = m_replicaId;
    rec.errorCode = m_errorCode;
    rec.groupId = m_groupId;
    // The copy of the error text is the one step that can fail; the numbers are already in the
    // record by then.
    return copyText(rec.errorString, m_errorString) ? 0 : 1;
}

void SMArrayReplicaInfo::dump(std::string& out) const {
    // Assigns to out, where ISExtendedFieldsDS::dump appends. Earlier contents are lost, and when
    // memory runs short out becomes empty.
    out = logText([&] {
        std::ostringstream s;
        s << "Replica[" << m_replicaId << "] Group[" << m_groupId << "] Status[" << m_opStatus << "] Err["
          << m_errorCode << ":" << m_errorString << "]";
        return streamed(s);
    });
}

// ---- active snapshots ----

SMActiveSnapInfoMsg& SMActiveSnapInfoMsg::operator=(const MM_SMActiveSnapInfoMsg& rec) {
    m_opType = rec.opType;
    m_snapId = rec.snapId;
    m_status = rec.status;
    m_errCode = rec.errCode;
    m_jobId = rec.jobId;
    m_appId = rec.appId;
    m_copyId = rec.copyId;
    // The error text comes from the response header inside the record, not from a member beside
    // errCode.
    m_errString = text(rec.respHdr.errorText);
    return *this;
}

int SMActiveSnapInfoMsg::fillXDRStruct(MM_SMActiveSnapInfoMsg& rec) const {
    rec.opType = m_opType;
    rec.snapId = m_snapId;
    rec.status = m_status;
    rec.errCode = m_errCode;
    rec.jobId = m_jobId;
    rec.appId = m_appId;
    rec.copyId = m_copyId;
    // Copies numbers only, so it allocates nothing and cannot fail. The error text is not sent: it
    // travels from record to wrapper and not back.
    return 0;
}

std::string SMActiveSnapInfoMsg::dump(const std::string& title) const {
    return logText([&] {
        std::ostringstream s;
        s << title << ": OpType[" << m_opType << "] Job[" << m_jobId << "] Snap[" << m_snapId << "] Status[" << m_status
          << "] Err[" << m_errCode << ":" << m_errString << "]";
        return streamed(s);
    });
}

// ---- IS wrappers ----

void ISTestCloneInfo::dump(std::string& out, bool) const {
    // Appends without a separator, so a caller joining several dumps adds its own. Job 12 named c1
    // gives "CloneJob[12] Name[c1]".
    appendLogText(out, [&] { return "CloneJob[" + std::to_string(m_cloneJobId) + "] Name[" + m_cloneName + "]"; });
}

void ISVolMountRsrvInfo::dump(std::string& out, bool) const {
    appendLogText(out, [&] {
        return "MountJob[" + std::to_string(m_mountJobId) + "] Volume[" + std::to_string(m_volumeId) + "] Snap[" +
               std::to_string(m_snapId) + "]";
    });
}

int ISSnapOpStat::fillXDRStruct(ISSnapOpStatXdr& rec) const {
    rec.volumeId = m_volumeId;
    rec.percent = m_percent;
    // Returns 1 when the name was copied and the percentage is not negative, otherwise 0, so test
    // it the opposite way from SMArrayReplicaInfo::fillXDRStruct. Percent 40 gives 1; percent -1
    // gives 0 although the name may already be in the record.
    return copyText(rec.volumeName, m_volumeName) && m_percent >= 0 ? 1 : 0;
}

void ISSnapOpStat::dump(std::string& out) const {
    out = logText([&] {
        return "Volume[" + std::to_string(m_volumeId) + ":" + m_volumeName + "] Percent[" + std::to_string(m_percent) +
               "]";
    });
}

// ---- releases ----

namespace {
// The lists and text that both volume-snapshot records carry.
template <class Rec>
void freeVolSnapCommon(Rec& rec) {
    freeList(rec.volumes, [](MM_SMVolumeInfo& v) { freeText(v.name); });
    freeList(rec.snaps, [](MM_SMSnapInfo& s) { freeText(s.name); });
    freeList(rec.options, [](MM_SMVolSnapOption& o) { freeText(o.value); });
    // The fills put only numbers into maps and entries, so these two lists need no function to
    // free their elements.
    freeList(rec.maps);
    freeList(rec.entries);
    freeText(rec.text);
}
}  // namespace

void MMMsgSnapWrapper::freeXDRStruct(MM_SMVolSnapInfo& rec) {
    freeVolSnapCommon(rec);
    // Each host owns five texts and two configuration lists, so the overload for a single host
    // runs on every element.
    freeList(rec.controlHosts, [](MM_SMControlHostInfo& h) { freeXDRStruct(h); });
}

void MMMsgSnapWrapper::freeXDRStruct(MM_SMVolSnapInfo2& rec) {
    freeVolSnapCommon(rec);
    freeList(rec.arrays, [](MM_SMArrayInfo& a) { freeText(a.arrayName); });
    freeText(rec.text2);
}

void MMMsgSnapWrapper::freeXDRStruct(MM_SMControlHostInfo& rec) {
    freeTexts(rec.hostName, rec.arrayId, rec.vendorName, rec.hostIP, rec.reserveFieldStr);
    freeConfigs(rec.configs);
}

void MMMsgSnapWrapper::freeXDRStruct(MM_SMSnapShotEngineInfo& rec) { freeTexts(rec.vendorName, rec.engineName); }

void MMMsgSnapWrapper::freeXDRStruct(ISEngineXdr& rec) {
    freeTexts(rec.vendorName, rec.engineName);
    freeFields(rec.extended);
}

void MMMsgSnapWrapper::freeXDRStruct(MM_SMSnapToSnapInfo& rec) {
    freeTexts(rec.sourceName, rec.targetName, rec.relationName);
}

void MMMsgSnapWrapper::freeXDRStruct(MM_SMDFMJobInfo& rec) { freeTexts(rec.dataSetName, rec.jobName, rec.text); }

void MMMsgSnapWrapper::freeXDRStruct(MM_SMAppReplConfigInfo& rec) {
    freeTexts(rec.extRelationName, rec.dataSetName, rec.reserveFieldStr);
}

void MMMsgSnapWrapper::freeXDRStruct(MM_SMArrayReplicaInfo& rec) {
    freeText(rec.errorString);
    freeFields(rec.extended);
}

// The header's text is the one pointer released here, in line with fillXDRStruct, which allocates
// nothing.
void MMMsgSnapWrapper::freeXDRStruct(MM_SMActiveSnapInfoMsg& rec) { freeText(rec.respHdr.errorText); }

void MMMsgSnapWrapper::freeXDRStruct(ISSnapOpStatXdr& rec) {
    freeText(rec.volumeName);
    freeFields(rec.extended);
}

// The pointer comes by reference so that the caller's own variable is nulled after the release,
// not a copy of it.
void MMMsgSnapWrapper::freeXDRReservedStr(char*& text) { freeText(text); }
void MMMsgSnapWrapper::freeMMSResponseHdr(MMSResponseHdr& hdr) { freeText(hdr.errorText); }
void MMMsgSnapWrapper::freeString(char*& text) { freeText(text); }
