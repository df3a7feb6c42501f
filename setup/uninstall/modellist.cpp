// The uninstaller's list of the package's models (modellist.h).
#include "setup/uninstall/modellist.h"

#include "setup/foundation/setupconfig.h"
#include "setup/foundation/textcopy.h"

namespace {

// The named elements only: a sibling of another name that follows them in
// the description is no model.
void AppendModels(LPCWSTR query, std::vector<UninstallModelEntry>& models) {
    std::vector<XmlNodeText> nodes;
    SelectXmlValues(query, "ID", nodes);
    for (const XmlNodeText& node : nodes) {
        UninstallModelEntry entry{};
        foundation::CopyCut(entry.modelName, kUninstallModelTextLimit + 1, node.text);
        foundation::CopyCut(entry.key, kUninstallModelTextLimit + 1, node.attributeValue);
        models.push_back(entry);
    }
}

}  // namespace

void LoadUninstallModelList(std::vector<UninstallModelEntry>& models) {
    models.clear();
    AppendModels(u"/SERTUP_INFO/PriName/PriModel", models);
    AppendModels(u"/SERTUP_INFO/FaxName/FaxModel", models);
}
