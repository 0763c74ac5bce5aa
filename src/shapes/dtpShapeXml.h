#pragma once

// Element helpers of shapes and effects (their single-precision values: engine/dtpXmlValues.h).

#include <strings.h>

#include "engine/dtpXmlValues.h"
#include "storage/XmlDocuments.h"

namespace kivrano {

// Whether node is an element of that name (letter case aside).
inline bool IsElementNamed(const TXmlNode* node, const char* name) {
  return (node->Kind() == xnElement || node->Kind() == xnEmptyElement) && strcasecmp(node->Name().c_str(), name) == 0;
}

}  // namespace kivrano
