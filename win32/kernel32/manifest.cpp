// Reading an assembly manifest, the XML document an activation context is
// made from:
//
//   <assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
//     <dependency>
//       <dependentAssembly>
//         <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls"
//                           version="6.0.0.0" processorArchitecture="*"
//                           publicKeyToken="6595b64144ccf1df" language="*"/>
//       </dependentAssembly>
//     </dependency>
//   </assembly>
//
// Element names may carry a namespace prefix ("asmv1:assembly"); other
// elements (the manifest's own identity, trustInfo, compatibility ...) are
// allowed and change nothing here. A version is four numbers of 0..65535
// separated by dots. Which assemblies the machine has: the common controls
// of version 6, the only side-by-side assembly the layer stands in for.
#include <pugixml.hpp>

#include <cstring>

#include "kernel32/actctx.h"
#include "machine/paths.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

constexpr char16_t kCommonControls[] = u"Microsoft.Windows.Common-Controls";

// The element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsVersion(std::string_view text) {
    int parts = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('.', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(at, end - at);
        if (part.empty() || part.size() > 5) return false;
        unsigned long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + unsigned(c - '0');
        }
        if (value > 65535) return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

}  // namespace

bool ReadManifest(const void* data, size_t size, std::vector<AssemblyReference>& dependencies,
                  std::string& problem) {
    dependencies.clear();
    if (!data || size == 0) {
        problem = "the manifest is empty";
        return false;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        problem = std::string("the manifest is not well-formed XML: ") + parsed.description() + " at byte " +
                  std::to_string(parsed.offset);
        return false;
    }
    const pugi::xml_node root = document.document_element();
    if (LocalName(root) != "assembly") {
        problem = "the manifest's root element is not <assembly>";
        return false;
    }
    if (std::strcmp(root.attribute("manifestVersion").value(), "1.0") != 0) {
        problem = "the manifest's manifestVersion is not 1.0";
        return false;
    }
    for (const pugi::xml_node& dependency : root.children()) {
        if (dependency.type() != pugi::node_element || LocalName(dependency) != "dependency") continue;
        for (const pugi::xml_node& dependent : dependency.children()) {
            if (dependent.type() != pugi::node_element || LocalName(dependent) != "dependentAssembly") continue;
            pugi::xml_node identity;
            for (const pugi::xml_node& child : dependent.children())
                if (child.type() == pugi::node_element && LocalName(child) == "assemblyIdentity") identity = child;
            const std::string_view name = identity.attribute("name").value();
            const std::string_view version = identity.attribute("version").value();
            if (!identity || name.empty()) {
                problem = "a dependent assembly has no identity with a name";
                return false;
            }
            if (!IsVersion(version)) {
                problem = "the dependent assembly " + std::string(name) + " has no version of four numbers";
                return false;
            }
            dependencies.push_back(AssemblyReference{FromUtf8(name), FromUtf8(version)});
        }
    }
    return true;
}

bool IsInstalledAssembly(const AssemblyReference& reference) {
    return NamesEqual(reference.name, kCommonControls) && reference.version.rfind(u"6.", 0) == 0;
}

}  // namespace w32
