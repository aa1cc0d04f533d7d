#pragma once
// Stands in for the host program's registry entry: no key, a value, or a value of the wrong
// type; counts how often it was read.

#include "base/Errors.h"
#include "host/DataFolderDiscovery.h"

#include <QString>

#include <optional>

class FakeRegistry : public korv::HostRegistry {
public:
    enum class Mode { NoKey, Value, WrongType };

    FakeRegistry() = default;
    // An entry naming this folder.
    explicit FakeRegistry(QString folder) : mode(Mode::Value), value(std::move(folder)) {}

    Mode mode = Mode::NoKey;
    QString value;
    mutable int reads = 0;

    std::optional<QString> rootDirectory() const override {
        ++reads;
        switch (mode) {
        case Mode::NoKey:
            return std::nullopt;
        case Mode::WrongType:
            throw korv::Error(korv::ErrorKind::InvalidDataType,
                              QStringLiteral("Invalid data type for 'root_directory'"));
        case Mode::Value:
            break;
        }
        return value;
    }
};
