// Activation contexts inside the layer: the record behind an activation
// context handle, the manifest reader, and what the calling thread's active
// context binds it to (the common controls ask for their version).
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace w32 {

// An assembly a manifest depends on: its name and the version it asks for.
struct AssemblyReference {
    std::u16string name;
    std::u16string version;  // "major.minor.build.revision"
};

// The record an activation context handle points at. Created with one
// reference; the handle stays valid until the last reference goes (the
// count is kept under the lock of the live contexts).
struct ActivationContext {
    long references = 1;
    std::vector<AssemblyReference> dependencies;
};

// Reads a manifest (UTF-8 or UTF-16 XML, as a resource or a file holds it):
// an <assembly> of manifestVersion 1.0 whose <dependency> elements each name
// one <dependentAssembly> by its <assemblyIdentity> (name and version
// required). False, with a sentence saying what is wrong, for anything
// else.
bool ReadManifest(const void* data, size_t size, std::vector<AssemblyReference>& dependencies,
                  std::string& problem);

// Whether the machine's side-by-side store has an assembly that satisfies
// the reference: the common controls of version 6.
bool IsInstalledAssembly(const AssemblyReference& reference);

// The context of a live handle with a reference added for the caller, or
// null. ReleaseActivationContext gives the reference back.
ActivationContext* AcquireActivationContext(HANDLE handle);
void ReleaseActivationContext(ActivationContext* context);

// The version of the named assembly (compared without regard to case) that
// the calling thread's active context binds to; empty when no context is
// active, the active frame is the empty one, or it does not name the
// assembly.
std::u16string ActiveAssemblyVersion(std::u16string_view name);

}  // namespace w32
