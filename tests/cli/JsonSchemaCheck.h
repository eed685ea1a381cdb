#pragma once

#include "support/JsonValue.h"

#include <string>
#include <vector>

// Checks a JSON value against a JSON Schema, as far as the schema of halvern-gen
// --json uses it: type, enum, required, properties, additionalProperties false,
// items and oneOf. Returns the faults, each naming where it is ("files[0].state").
std::vector<std::string> SchemaFaults(const CJsonValue& value, const CJsonValue& schema,
                                      const std::string& strWhere = "");
