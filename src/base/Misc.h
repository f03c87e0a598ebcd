#pragma once
// The one failure hierarchy of the program. Every failure carries the name of
// its class and a message (UTF-8); the conversion log writes both.
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    virtual const char* ClassName() const { return "Exception"; }
    const std::string& Message() const { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define CONV_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                               \
    public:                                                                  \
        using Base::Base;                                                    \
        const char* ClassName() const override { return #Name; }            \
    }

// Failures the program raises on purpose, as opposed to faults of the platform.
CONV_DECLARE_EXCEPTION(EUserException, Exception);
// A value that cannot be read as the type asked for ("'abc' is not a valid integer value").
CONV_DECLARE_EXCEPTION(EConvertError, Exception);
// A value outside the range its field can hold.
CONV_DECLARE_EXCEPTION(ERangeError, Exception);
// A field of another class than the one required.
CONV_DECLARE_EXCEPTION(EInvalidCast, Exception);
// Misuse of a dataset: a field that does not exist, a required field without a value.
CONV_DECLARE_EXCEPTION(EDatabaseError, Exception);
