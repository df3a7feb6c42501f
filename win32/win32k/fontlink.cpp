/*
 * Answers which faces a face name links to by reading the machine's FontLink key into a shared
 * list of face and linked-name pairs. The list is rebuilt lazily, under one mutex, whenever the
 * font machine's generation differs from the one last read. Each lookup scans the list in key
 * order and returns a copy of the first match's names.
 */
#include "win32k/fontlink.h"

#include <cstring>
#include <mutex>

#include "machine/fonts.h"
#include "machine/paths.h"
#include "machine/registry.h"
#include "win32k/fonttable.h"

namespace w32 {

namespace {

struct Link {
    std::u16string face;
    std::vector<std::u16string> linked;
};

std::mutex gLinksLock;
uint64_t gLinksGeneration = 0;  // under gLinksLock
std::vector<Link> gLinks;       // under gLinksLock

// The face names of a REG_MULTI_SZ's entries "file,Face Name[,scale...]".
std::vector<std::u16string> FaceNamesOf(const std::vector<BYTE>& data) {
    // Bytes are taken as UTF-16 units, so an odd trailing byte is dropped; for example,
    // "file.ttf,Face Name,128" yields "Face Name".
    std::u16string text(data.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * 2);
    std::vector<std::u16string> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos) end = text.size();
        if (end == start) break;  // the list's terminator
        const std::u16string_view entry(text.data() + start, end - start);
        const size_t comma = entry.find(u',');
        if (comma != std::u16string_view::npos) {
            std::u16string_view face = entry.substr(comma + 1);
            face = face.substr(0, face.find(u','));
            if (!face.empty()) names.emplace_back(face);
        }
        start = end + 1;
    }
    return names;
}

// Call with gLinksLock held.
void ReadLinks() {
    gLinks.clear();
    std::shared_ptr<Registry> registry = Registry::Current();
    // Without a loaded registry the list stays empty until the generation changes again.
    if (!registry || !registry->IsLoaded()) return;
    Registry::Batch batch(*registry);
    RegistryKeyPtr key = registry->Find(registry->LocalMachine(), kFontLinkKey);
    for (size_t i = 0; key && i < key->ValueCount(); ++i) {
        const RegistryValue* value = key->ValueAt(i);
        if (!value || (value->type != REG_MULTI_SZ && value->type != REG_SZ)) continue;
        Link link{value->name, FaceNamesOf(value->data)};
        // Values with no name, or whose entries give no face name, are dropped.
        if (!link.face.empty() && !link.linked.empty()) gLinks.push_back(std::move(link));
    }
}

}  // namespace

std::vector<std::u16string> LinkedFaceNames(std::u16string_view faceName) {
    const uint64_t generation = FontMachineGeneration();
    std::lock_guard lock(gLinksLock);
    // The generation is read before locking, so a change during a rebuild triggers another rebuild
    // on the next call.
    if (gLinksGeneration != generation) {
        gLinksGeneration = generation;
        ReadLinks();
    }
    for (const Link& link : gLinks)
        if (NamesEqual(link.face, faceName)) return link.linked;
    return {};
}

}  // namespace w32
