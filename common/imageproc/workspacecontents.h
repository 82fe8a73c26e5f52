#ifndef KORVADESK_IMAGEPROC_WORKSPACECONTENTS_H
#define KORVADESK_IMAGEPROC_WORKSPACECONTENTS_H

// The members of Workspace, for the one file that defines its Contents (with
// a releaseLarge()) and instantiates them there.

#include "imageproc/workspace.h"

namespace korvadesk {
namespace common {
namespace imageproc {

template <typename Contents>
Workspace<Contents>::Workspace() : d(std::make_unique<Contents>())
{}

template <typename Contents>
Workspace<Contents>::~Workspace() = default;

template <typename Contents>
void Workspace<Contents>::releaseLarge()
{
    d->releaseLarge();
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
