#include "JsonSchemaCheck.h"

#include <cmath>

namespace
{

bool HasType(const CJsonValue& value, const std::string& strType)
{
    switch (value.GetKind())
    {
    case CJsonValue::Null:
        return strType == "null";
    case CJsonValue::Boolean:
        return strType == "boolean";
    case CJsonValue::Number:
        return strType == "number" ||
               (strType == "integer" && std::floor(value.AsNumber()) == value.AsNumber());
    case CJsonValue::String:
        return strType == "string";
    case CJsonValue::Array:
        return strType == "array";
    case CJsonValue::Object:
        return strType == "object";
    }
    return false;
}

bool SameValue(const CJsonValue& a, const CJsonValue& b)
{
    if (a.GetKind() != b.GetKind())
        return false;
    if (a.GetKind() == CJsonValue::Number)
        return a.AsNumber() == b.AsNumber();
    if (a.GetKind() == CJsonValue::String)
        return a.AsString() == b.AsString();
    return a.GetKind() == CJsonValue::Null || a.AsBoolean() == b.AsBoolean();
}

} // namespace

std::vector<std::string> SchemaFaults(const CJsonValue& value, const CJsonValue& schema,
                                      const std::string& strWhere)
{
    std::vector<std::string> faults;
    const std::string strAt = strWhere.empty() ? std::string("the object") : strWhere;
    if (const CJsonValue& type = schema["type"]; !type.IsNull() && !HasType(value, type.AsString()))
        return {strAt + " is no " + type.AsString()};
    if (const CJsonValue& values = schema["enum"]; !values.IsNull())
    {
        bool bFound = false;
        for (const CJsonValue& allowed : values.Elements())
            bFound = bFound || SameValue(value, allowed);
        if (!bFound)
            faults.push_back(strAt + " has a value the schema does not list");
    }
    for (const CJsonValue& name : schema["required"].Elements())
        if (value[name.AsString()].IsNull() && !(value.GetKind() == CJsonValue::Object &&
                                                 [&]
                                                 {
                                                     for (const auto& [strName, member] :
                                                          value.Members())
                                                         if (strName == name.AsString())
                                                             return true;
                                                     return false;
                                                 }()))
            faults.push_back(strAt + " lacks " + name.AsString());
    const CJsonValue& properties = schema["properties"];
    for (const auto& [strName, member] : value.Members())
    {
        const std::string strMember = strWhere.empty() ? strName : strWhere + "." + strName;
        const CJsonValue& memberSchema = properties[strName];
        if (memberSchema.IsNull())
        {
            if (schema["additionalProperties"].GetKind() == CJsonValue::Boolean &&
                !schema["additionalProperties"].AsBoolean())
                faults.push_back(strMember + " is not in the schema");
            continue;
        }
        for (std::string& strFault : SchemaFaults(member, memberSchema, strMember))
            faults.push_back(std::move(strFault));
    }
    if (const CJsonValue& items = schema["items"]; !items.IsNull())
        for (std::size_t i = 0; i < value.Elements().size(); ++i)
            for (std::string& strFault :
                 SchemaFaults(value.Elements()[i], items, strAt + "[" + std::to_string(i) + "]"))
                faults.push_back(std::move(strFault));
    if (const CJsonValue& choices = schema["oneOf"]; !choices.IsNull())
    {
        std::size_t nFitting = 0;
        for (const CJsonValue& choice : choices.Elements())
            nFitting += SchemaFaults(value, choice, strWhere).empty() ? 1 : 0;
        if (nFitting != 1)
            faults.push_back(strAt + " fits " + std::to_string(nFitting) +
                             " of the schema's choices, not one");
    }
    return faults;
}
