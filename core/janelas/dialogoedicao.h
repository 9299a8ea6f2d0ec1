#pragma once
// The editor base's earlier name, kept for windows written against it.
#include "core/janelas/editorregistro.h"

namespace bovanta {

using DialogoEdicao = EditorRegistro;

} // namespace bovanta
