/*
 * Reads the parts of a parsed INF that installing needs. ReadInfPackage checks the [Version]
 * signature, takes class, provider and DriverVer, and walks [Manufacturer] into the models section
 * that ModelsSection picks for this machine's architecture and version, making one InfDriver per
 * model line. PackageFiles lists the files the package carries as paths relative to the INF, and
 * InstallService and ReadPrinterDriver read more from the install section a driver already names,
 * so both take the result of ReadInfPackage. DriverRank turns a date and version into one number
 * in which newer dates weigh more than any version.
 */
#include "setupapi/infdrivers.h"

#include <optional>

#include "machine/devicetree.h"
#include "machine/machine.h"
#include "setupapi/decimaltext.h"

namespace w32::setup {

namespace {

struct Decoration {
    std::u16string architecture;  // lower case; empty for any
    unsigned major = 0, minor = 0;
};

// "NTamd64.10.0" and the like; nullopt for a decoration of another system.
std::optional<Decoration> ParseDecoration(std::u16string_view text) {
    // Examples: "NTamd64.10.0" gives amd64, 10, 0; "NT" gives any architecture, 0, 0; "NT.6.1"
    // gives any architecture, 6, 1.
    std::u16string folded = FoldInfName(text);
    if (folded.size() < 2 || folded.substr(0, 2) != u"NT") return std::nullopt;
    size_t dot = folded.find(u'.');
    Decoration decoration;
    std::u16string architecture = folded.substr(2, dot == std::u16string::npos ? std::u16string::npos : dot - 2);
    for (auto& c : architecture) c = char16_t(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    decoration.architecture = architecture;
    if (dot != std::u16string::npos) {
        auto number = [&](size_t& at, unsigned& value) {
            value = 0;
            // Stops at the first non-digit or once the value reaches the cap, so a long digit run
            // cannot overflow.
            while (at < folded.size() && folded[at] >= u'0' && folded[at] <= u'9' && value < 100000)
                value = value * 10 + unsigned(folded[at++] - u'0');
        };
        size_t at = dot + 1;
        number(at, decoration.major);
        if (at < folded.size() && folded[at] == u'.') {
            ++at;
            number(at, decoration.minor);
        }
    }
    return decoration;
}

// The models section of one [Manufacturer] line that applies to this machine.
std::optional<std::u16string> ModelsSection(const InfFile& inf, const std::u16string& section,
                                            const std::vector<std::u16string>& decorations) {
    const auto& settings = Machine::Current().Settings();
    const std::u16string machineArchitecture = settings.is64Bit ? u"amd64" : u"x86";
    // A line without decorations serves only 32-bit machines; on a 64-bit one it yields no models
    // section.
    if (decorations.empty()) {
        if (settings.is64Bit) return std::nullopt;
        return section;
    }
    std::optional<std::u16string> best;
    Decoration bestDecoration;
    // Picks the highest version not above the running system; on a tie, a decoration naming an
    // architecture beats one without. On amd64 Windows 10.0, "NTx86" is skipped and "NTamd64.10.0"
    // beats "NTamd64".
    for (const auto& text : decorations) {
        auto decoration = ParseDecoration(text);
        if (!decoration) continue;
        if (!decoration->architecture.empty() && decoration->architecture != machineArchitecture) continue;
        if (decoration->major > settings.osMajor ||
            (decoration->major == settings.osMajor && decoration->minor > settings.osMinor))
            continue;
        bool better = !best || decoration->major > bestDecoration.major ||
                      (decoration->major == bestDecoration.major && decoration->minor > bestDecoration.minor) ||
                      (decoration->major == bestDecoration.major && decoration->minor == bestDecoration.minor &&
                       bestDecoration.architecture.empty() && !decoration->architecture.empty());
        if (better) {
            best = section + u"." + text;
            bestDecoration = *decoration;
        }
    }
    // The chosen section must exist; if it does not, the line yields nothing, and a lower
    // decoration is not tried.
    if (best && !inf.HasSection(*best)) return std::nullopt;
    return best;
}

std::u16string DecoratedInstallSection(const InfFile& inf, const std::u16string& section) {
    const bool is64Bit = Machine::Current().Settings().is64Bit;
    // Tries the architecture suffix, then ".NT", then the bare name: on amd64, "Inst.NTamd64"
    // before "Inst.NT" before "Inst".
    for (const char16_t* suffix : {is64Bit ? u".NTamd64" : u".NTx86", u".NT"}) {
        std::u16string decorated = section + suffix;
        if (inf.HasSection(decorated)) return decorated;
    }
    return section;
}

unsigned ReadNumber(std::u16string_view text, size_t& at) {
    unsigned value = 0;
    // Advances `at` past the digits read; no digit leaves it in place and gives 0.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < 1000000)
        value = value * 10 + unsigned(text[at++] - u'0');
    return value;
}

// DriverVer = mm/dd/yyyy[,a.b.c.d]
void ReadDriverVer(const std::vector<std::u16string>& fields, InfPackage& package) {
    if (fields.empty()) return;
    const std::u16string& date = fields[0];
    size_t at = 0;
    unsigned month = ReadNumber(date, at);
    unsigned day = 0, year = 0;
    // Either "/" or "-" separates the date's parts.
    if (at < date.size() && (date[at] == u'/' || date[at] == u'-')) day = ReadNumber(date, ++at);
    if (at < date.size() && (date[at] == u'/' || date[at] == u'-')) year = ReadNumber(date, ++at);
    // Stored without padding: "06/21/2006" gives "6-21-2006"; a date out of range leaves
    // driverDate empty, and DriverRank then gives 0.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1980 && year <= 9999)
        package.driverDate = Decimal(month) + u"-" + Decimal(day) + u"-" + Decimal(year);
    if (fields.size() > 1) {
        const std::u16string& text = fields[1];
        size_t pos = 0;
        std::u16string normalised;
        for (int part = 0; part < 4; ++part) {
            unsigned value = ReadNumber(text, pos) & 0xFFFF;
            normalised += (part ? u"." : u"") + Decimal(value);
            if (pos < text.size() && text[pos] == u'.') ++pos;
        }
        package.driverVersion = normalised;
    }
    package.rank = DriverRank(package.driverDate, package.driverVersion);
}

std::u16string JoinRelative(std::u16string_view a, std::u16string_view b) {
    auto trim = [](std::u16string_view text) {
        while (!text.empty() && (text.front() == u'\\' || text.front() == u'/')) text.remove_prefix(1);
        while (!text.empty() && (text.back() == u'\\' || text.back() == u'/')) text.remove_suffix(1);
        return text;
    };
    a = trim(a);
    b = trim(b);
    if (a.empty()) return std::u16string(b);
    if (b.empty()) return std::u16string(a);
    return std::u16string(a) + u"\\" + std::u16string(b);
}

void AddOnce(std::vector<std::u16string>& list, const std::u16string& item) {
    if (item.empty()) return;
    for (const auto& known : list)
        if (SameInfName(known, item)) return;
    list.push_back(item);
}

}  // namespace

ULONGLONG DriverRank(std::u16string_view date, std::u16string_view version) {
    unsigned parts[3] = {0, 0, 0};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        parts[i] = ReadNumber(date, at);
        // Parses the "m-d-yyyy" form ReadDriverVer stores.
        if (at < date.size() && date[at] == u'-') ++at;
    }
    if (parts[0] < 1 || parts[0] > 12 || parts[1] < 1 || parts[1] > 31 || parts[2] < 1980 || parts[2] > 9999) return 0;
    ULONGLONG packed = 0;
    at = 0;
    for (int i = 0; i < 4; ++i) {
        packed = (packed << 16) | (ReadNumber(version, at) & 0xFFFF);
        if (at < version.size() && version[at] == u'.') ++at;
    }
    // The date above, the version's first 40 bits below: versions of one day differ there.
    return (ULONGLONG(parts[2] * 10000 + parts[0] * 100 + parts[1]) << 40) | (packed >> 24);
}

std::u16string InstallService(const InfFile& inf, const InfDriver& driver) {
    const auto* lines = inf.Section(driver.decoratedSection + u".Services");
    if (!lines) return {};
    for (const auto& line : *lines) {
        if (!line.hasKey || !SameInfName(line.key, u"AddService") || line.fields.size() < 2) continue;
        size_t at = 0;
        std::u16string flags = line.fields[1];
        unsigned value = 0;
        // Flags are read as hex after "0x", stopping at the first non-hex character, and otherwise
        // as decimal; "0x" alone falls to decimal and gives 0.
        if (flags.size() > 2 && flags[0] == u'0' && (flags[1] == u'x' || flags[1] == u'X')) {
            for (size_t i = 2; i < flags.size(); ++i) {
                char16_t c = flags[i];
                unsigned digit = c >= u'0' && c <= u'9' ? c - u'0' : (c | 0x20) >= u'a' && (c | 0x20) <= u'f' ? (c | 0x20) - u'a' + 10 : 16;
                if (digit > 15) break;
                value = value * 16 + digit;
            }
        } else {
            value = ReadNumber(flags, at);
        }
        // 0x2 is SPSVCINST_ASSOCSERVICE, the flag that marks a device's function service; the
        // first AddService line with it wins.
        if (value & 0x2) return line.fields[0];
    }
    return {};
}

DWORD ReadInfPackage(const InfFile& inf, InfPackage& package) {
    package = InfPackage();
    std::u16string signature = FoldInfName(inf.Value(u"Version", u"Signature"));
    // The signature is compared after folding, and "$CHICAGO$" is accepted as well.
    if (signature != u"$WINDOWS NT$" && signature != u"$CHICAGO$") return ERROR_WRONG_INF_STYLE;
    package.className = inf.Value(u"Version", u"Class");
    devices::ParseGuid(inf.Value(u"Version", u"ClassGuid"), package.classGuid);
    package.provider = inf.Value(u"Version", u"Provider");
    ReadDriverVer(inf.Fields(u"Version", u"DriverVer"), package);

    const auto* manufacturers = inf.Section(u"Manufacturer");
    // An INF without [Manufacturer] succeeds with no drivers.
    if (!manufacturers) return ERROR_SUCCESS;
    for (const auto& line : *manufacturers) {
        if (line.fields.empty() || line.fields[0].empty()) continue;
        // Field 0 names the models section; the key, when present, is the manufacturer's name, and
        // the fields after field 0 are decorations.
        std::u16string manufacturer = line.hasKey ? line.key : line.fields[0];
        std::vector<std::u16string> decorations(line.fields.begin() + 1, line.fields.end());
        auto section = ModelsSection(inf, line.fields[0], decorations);
        if (!section) continue;
        const auto* models = inf.Section(*section);
        if (!models) continue;
        for (const auto& model : *models) {
            if (!model.hasKey || model.fields.empty() || model.fields[0].empty()) continue;
            InfDriver driver;
            driver.description = model.key;
            driver.manufacturer = manufacturer;
            driver.installSection = model.fields[0];
            driver.decoratedSection = DecoratedInstallSection(inf, model.fields[0]);
            // The fields after the install section are the model's device identifiers; empty ones
            // are dropped.
            for (size_t i = 1; i < model.fields.size(); ++i)
                if (!model.fields[i].empty()) driver.ids.push_back(model.fields[i]);
            package.drivers.push_back(std::move(driver));
        }
    }
    return ERROR_SUCCESS;
}

std::vector<std::u16string> PackageFiles(const InfFile& inf) {
    const std::u16string architecture = Machine::Current().Settings().is64Bit ? u".amd64" : u".x86";
    auto disks = [&](std::u16string_view diskId) {
        // Field 3 of a SourceDisksNames line is the disk's path; the architecture-decorated
        // section is asked first.
        for (const auto& section : {u"SourceDisksNames" + architecture, std::u16string(u"SourceDisksNames")}) {
            auto fields = inf.Fields(section, diskId);
            if (!fields.empty()) return fields.size() > 3 ? fields[3] : std::u16string();
        }
        return std::u16string();
    };
    std::vector<std::u16string> files;
    std::vector<std::u16string> seen;
    // The decorated section is walked first, so its entry for a file hides the undecorated one.
    for (const auto& section : {u"SourceDisksFiles" + architecture, std::u16string(u"SourceDisksFiles")}) {
        const auto* lines = inf.Section(section);
        if (!lines) continue;
        for (const auto& line : *lines) {
            std::u16string name = line.hasKey ? line.key : (line.fields.empty() ? u"" : line.fields[0]);
            if (name.empty()) continue;
            bool known = false;
            for (const auto& other : seen) known = known || SameInfName(other, name);
            if (known) continue;  // the decorated entry wins
            seen.push_back(name);
            std::u16string disk = line.hasKey && !line.fields.empty() ? line.fields[0] : u"";
            std::u16string subdir = line.hasKey && line.fields.size() > 1 ? line.fields[1] : u"";
            // Disk path "\drivers\", subdir "x64" and file "a.sys" give "drivers\x64\a.sys", since
            // JoinRelative trims slashes at both ends.
            files.push_back(JoinRelative(JoinRelative(disks(disk), subdir), name));
        }
    }
    return files;
}

DWORD ReadPrinterDriver(const InfFile& inf, const InfPackage& package, std::u16string_view modelName,
                        InfPrinterDriver& driver) {
    driver = InfPrinterDriver();
    const InfDriver* model = nullptr;
    // The first model whose description matches, ignoring case, is taken.
    for (const auto& candidate : package.drivers)
        if (SameInfName(candidate.description, modelName)) {
            model = &candidate;
            break;
        }
    if (!model) return ERROR_UNKNOWN_PRINTER_DRIVER;
    driver.model = *model;
    const std::u16string& section = model->decoratedSection;
    std::u16string dataSection = inf.Value(section, u"DataSection");
    auto value = [&](std::u16string_view key) {
        auto fields = inf.Fields(section, key);
        // A key missing from the install section is looked up in the section its DataSection value
        // names.
        if (fields.empty() && !dataSection.empty()) fields = inf.Fields(dataSection, key);
        return fields;
    };
    auto first = [&](std::u16string_view key) {
        auto fields = value(key);
        return fields.empty() ? std::u16string() : fields[0];
    };
    driver.driverFile = first(u"DriverFile");
    driver.dataFile = first(u"DataFile");
    driver.configFile = first(u"ConfigFile");
    driver.helpFile = first(u"HelpFile");
    driver.defaultDataType = first(u"DefaultDataType");
    auto monitor = value(u"LanguageMonitor");
    if (!monitor.empty()) {
        driver.monitorName = monitor[0];
        if (monitor.size() > 1) driver.monitorFile = monitor[1];
    }
    if (const auto* lines = inf.Section(section)) {
        for (const auto& line : *lines) {
            if (!line.hasKey || !SameInfName(line.key, u"CopyFiles")) continue;
            for (const auto& entry : line.fields) {
                if (entry.empty()) continue;
                // "@name" copies one file; any other entry names a section that lists files.
                if (entry[0] == u'@') {
                    AddOnce(driver.files, entry.substr(1));
                    continue;
                }
                if (const auto* list = inf.Section(entry))
                    for (const auto& file : *list) {
                        std::u16string name = file.hasKey ? file.key : (file.fields.empty() ? u"" : file.fields[0]);
                        AddOnce(driver.files, name);
                    }
            }
        }
    }
    // The named files are added after the CopyFiles ones; AddOnce skips empty names and names
    // already listed.
    for (const auto* named : {&driver.driverFile, &driver.dataFile, &driver.configFile, &driver.helpFile,
                              &driver.monitorFile})
        AddOnce(driver.files, *named);
    return ERROR_SUCCESS;
}

}  // namespace w32::setup
