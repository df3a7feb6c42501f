// The device file of a USB printer: CreateFileW of a printing interface's
// path, WriteFile into the printer's input stream, ReadFile of its reply
// transfers with the read time-out on the machine clock, and the USB
// printing class driver's control codes through DeviceIoControl.
#include <gtest/gtest.h>
#include <windows.h>
#include <usbprint.h>

#include <ostream>
#include <string>
#include <vector>

#include "machine/devicetree.h"
#include "machine/simdevices.h"
#include "machine/usbprinter.h"
#include "support/acl_stream.h"
#include "support/machine_fixture.h"

namespace {

namespace dev = w32::devices;
using tam::test::AclFrame;
using tam::test::kAclEnter;
using tam::test::kAclExit;


// Base fixture: tests attach a printer through Attach, open a path with Open and move bytes with
// Write and Read; function_ remembers the attached device so Unplug and the printer's log can find
// it.
class UsbDevice : public tam::test::MachineTest {
protected:
    // Plugs a printer in below the root hub, as the plug-and-play manager
    // does, and returns the path of its interface of `kind`.
    std::u16string Attach(dev::UsbPrinterTraits traits = {}, const GUID& kind = dev::kUsbPrintInterfaceClass) {
        auto tree = dev::DeviceTree::Current();
        const dev::DeviceTraits device = dev::MakeUsbPrinter(traits, tree->NextUsbPortNumber(), u"5&1A2B3C&0", 1);
        // Arrive must report ERROR_SUCCESS; the printer hangs below the root hub on the port
        // number the tree hands out next.
        EXPECT_EQ(tree->Arrive(device, dev::kRootHubInstanceId), DWORD(ERROR_SUCCESS));
        // Kept for Unplug and for dev::UsbPrinterLog, which both look the device up by this
        // instance id.
        function_ = device.instanceId;
        // Copies the traits' IPP flag into the description before the printer is described, so the
        // description matches the traits the device was made with.
        traits.description.ippOverUsb = traits.ippOverUsb;
        dev::DescribeUsbPrinter(function_, traits.description);
        // Returns the first interface whose class matches; if none does, the failure is recorded
        // and an empty path comes back.
        for (const auto& face : tree->InterfacesOf(function_))
            if (face.classGuid == kind) return face.path;
        ADD_FAILURE() << "no interface of the class";
        return {};
    }
    // Read and write access with both sharing modes, so a second handle to the same printer can be
    // opened while the first stays open.
    static HANDLE Open(const std::u16string& path) {
        return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // True only when the call succeeds and reports every byte written; a partial write counts as a
    // failure.
    static bool Write(HANDLE device, const std::string& bytes) {
        DWORD written = 0;
        return WriteFile(device, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    }
    // One read of at most `size` bytes: the bytes, or the error.
    static std::string Read(HANDLE device, DWORD size, DWORD* error = nullptr) {
        std::string bytes(size, '\0');
        // Sentinel: if ReadFile left the count unwritten, the result would become 65535 bytes long
        // instead of passing as empty.
        DWORD got = 0xFFFF;
        SetLastError(0);
        const BOOL ok = ReadFile(device, bytes.data(), size, &got, nullptr);
        // 0 marks a successful read, even one that returns no bytes; callers tell success from
        // failure by it.
        if (error) *error = ok ? 0 : GetLastError();
        bytes.resize(got);
        return bytes;
    }
    // Returns the tree's result for removing the attached device; tests expect ERROR_SUCCESS.
    DWORD Unplug() { return dev::DeviceTree::Current()->Depart(function_); }
    std::u16string function_;
};

TEST_F(UsbDevice, EitherInterfacePathOpensTheOnePrinterWithoutRegardToCase) {
    dev::UsbPrinterTraits traits;
    traits.ippOverUsb = true;
    const std::u16string printing = Attach(traits);
    auto tree = dev::DeviceTree::Current();
    std::u16string ipp;
    for (const auto& face : tree->InterfacesOf(function_))
        if (face.classGuid == dev::kIppUsbInterfaceClass) ipp = face.path;
    ASSERT_FALSE(ipp.empty());
    std::u16string upper = printing;
    // Upper-cases ASCII letters only, so opening it needs the path lookup to ignore case.
    for (auto& c : upper) c = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;

    HANDLE first = Open(upper);
    ASSERT_NE(first, INVALID_HANDLE_VALUE) << GetLastError();
    HANDLE second = Open(ipp);
    ASSERT_NE(second, INVALID_HANDLE_VALUE) << GetLastError();
    // A request written through one handle is answered to the other.
    ASSERT_TRUE(Write(first, kAclEnter + AclFrame(dev::kAclQuerySleepTime, 0) + kAclExit));
    // Asked for 64 bytes, the read returns only the 16-byte reply header: bytes 2 and 3 echo the
    // command 0xFF83, bytes 4 and 5 hold status 1, and bytes 6 and 7 hold the field.
    const std::string header = Read(second, 64);
    ASSERT_EQ(header.size(), 16u);
    EXPECT_EQ(header.substr(0, 8), std::string("\x00\xAC\xFF\x83\x00\x01\x00\x05", 8));  // 300 s is 5 minutes
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
}

TEST_F(UsbDevice, PathsOfNoPresentPrintingInterfaceAreNotFound) {
    const std::u16string path = Attach();
    std::u16string dot4 = path;
    // Turns "#vid_" into "#dot4#vid_", a path that differs only by one extra segment.
    dot4.replace(dot4.find(u"#vid_"), 1, u"#dot4#");
    // Keeps the path up to its last '#' and puts another class GUID where the printing one was.
    std::u16string wrongClass = path.substr(0, path.rfind(u'#') + 1) + u"{4d36e979-e325-11ce-bfc1-08002be10318}";
    // Unplugged first, so even the path that opened a moment ago must now fail as not found.
    ASSERT_EQ(Unplug(), DWORD(ERROR_SUCCESS));
    struct Case {
        const char* name;
        std::u16string path;
    };
    const Case cases[] = {
        {"unplugged", path},
        {"dot4", dot4},
        {"other class", wrongClass},
        {"never registered", u"\\\\?\\usb#vid_0000&pid_0000#none#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(Open(c.path), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << c.name;
    }
}

TEST_F(UsbDevice, TheStreamIsParsedWhateverTheWritesAndReadsKeepToOneTransfer) {
    HANDLE device = Open(Attach());
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    const std::string query = "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_TIME -->";
    const std::string stream = kAclEnter + AclFrame(dev::kAclQueryText, WORD(query.size()), query) + kAclExit;
    // Byte by byte: the printer answers once the payload is whole.
    for (char c : stream) ASSERT_TRUE(Write(device, std::string(1, c)));
    // Asked for 300 bytes, the read stops at the end of the 16-byte header transfer; the payload
    // "4" is a transfer of its own and comes with the next read.
    const std::string header = Read(device, 300);
    ASSERT_EQ(header.size(), 16u);
    EXPECT_EQ(header.substr(0, 8), std::string("\x00\xAC\xFF\x21\x00\x01\x00\x01", 8));
    EXPECT_EQ(Read(device, 300), "4");
    DWORD error = 0;
    // Nothing is left, so the read waits out the time-out and fails with ERROR_SEM_TIMEOUT and no
    // bytes.
    EXPECT_EQ(Read(device, 300, &error), "");
    EXPECT_EQ(error, DWORD(ERROR_SEM_TIMEOUT));

    // A short read leaves the rest of its transfer for the next one.
    ASSERT_TRUE(Write(device, kAclEnter + AclFrame(dev::kAclQuerySleepTime, 0) + kAclExit));
    // The 4 bytes taken here and the 12 that follow make up the 16-byte header.
    EXPECT_EQ(Read(device, 4), std::string("\x00\xAC\xFF\x83", 4));
    EXPECT_EQ(Read(device, 300).size(), 12u);

    // What cannot be parsed is skipped and logged; the request after it is answered.
    ASSERT_TRUE(Write(device, "junk" + kAclEnter + "xy" + AclFrame(dev::kAclQuerySleepTime, 0) + kAclExit));
    // Only one reply comes: "junk" before the enter sequence and "xy" between it and the frame are
    // dropped, and the log keeps them as two separate skipped pieces, in order.
    EXPECT_EQ(Read(device, 300).size(), 16u);
    std::vector<std::string> skipped;
    for (const auto& entry : dev::UsbPrinterLog(function_))
        if (entry.event == dev::UsbPrinterEvent::Skipped) skipped.push_back(entry.bytes);
    EXPECT_EQ(skipped, (std::vector<std::string>{"junk", "xy"}));
    CloseHandle(device);
}

TEST_F(UsbDevice, AReadWithNothingToTakeEndsAtTheReadTimeOutOfTheMachineClock) {
    dev::UsbPrinterTraits traits;
    // Seven seconds of machine clock; across the empty read below the tick count moves by exactly
    // this amount.
    traits.description.readTimeout = 7000;
    HANDLE device = Open(Attach(traits));
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    const DWORD before = GetTickCount();
    DWORD error = 0;
    EXPECT_EQ(Read(device, 16, &error), "");
    EXPECT_EQ(error, DWORD(ERROR_SEM_TIMEOUT));
    EXPECT_EQ(GetTickCount() - before, 7000u);
    CloseHandle(device);
}

TEST_F(UsbDevice, AnUnpluggedPrinterFailsTheIoOfHandlesStillOpen) {
    HANDLE device = Open(Attach());
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    ASSERT_EQ(Unplug(), DWORD(ERROR_SUCCESS));
    // Counts are preset to nonzero values so the test sees each failing call reset its count to 0.
    DWORD written = 5;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(device, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(written, 0u);
    DWORD error = 0;
    EXPECT_EQ(Read(device, 16, &error), "");
    EXPECT_EQ(error, DWORD(ERROR_DEVICE_NOT_CONNECTED));
    BYTE in[3] = {}, out[255];
    DWORD returned = 9;
    EXPECT_FALSE(DeviceIoControl(device, IOCTL_USBPRINT_VENDOR_GET_COMMAND, in, 3, out, 255, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(returned, 0u);
    // Closing still succeeds after the device has gone.
    EXPECT_TRUE(CloseHandle(device));
}

// DeviceIoControl: the vendor status, the protocol, the request to add the
// printer device, and codes the driver does not know.
struct ControlCase {
    const char* name;
    bool ippOverUsb;
    // Bytes the printer reports as its vendor status; IOCTL_USBPRINT_VENDOR_GET_COMMAND returns
    // them unchanged when there is room.
    std::string vendorStatus;
    DWORD code;
    // Input buffer; an empty one is passed as a null pointer with length 0.
    std::string input;
    // Room offered for output; 0 is passed as a null pointer.
    DWORD outSize;
    BOOL result;
    DWORD error;  // when it fails
    // Bytes expected in the output, and so also the count the call must report; every failing case
    // expects the empty string, so returned must be 0.
    std::string output;
};
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

// The rows pin down these rules: the vendor-status code needs 3 input bytes and room for the whole
// status; the protocol comes back as a 4-byte little-endian value, 2 for a plain printer and 4
// with IPP over USB, and needs 4 bytes of room; setting it from 1 byte fails; 0x220040 is a code
// outside those handled and gets ERROR_INVALID_FUNCTION.
const ControlCase kControls[] = {
    {"VendorStatusReady", false, "\x01", IOCTL_USBPRINT_VENDOR_GET_COMMAND, std::string(3, '\0'), 255, TRUE, 0, "\x01"},
    {"VendorStatusBusy", false, "\x04\x10", IOCTL_USBPRINT_VENDOR_GET_COMMAND, std::string(3, '\0'), 255, TRUE, 0,
     "\x04\x10"},
    {"VendorStatusNone", false, "", IOCTL_USBPRINT_VENDOR_GET_COMMAND, std::string(3, '\0'), 255, TRUE, 0, ""},
    {"VendorStatusShortInput", false, "\x01", IOCTL_USBPRINT_VENDOR_GET_COMMAND, std::string(2, '\0'), 255, FALSE,
     ERROR_INVALID_PARAMETER, ""},
    {"VendorStatusNoRoom", false, "\x01\x02", IOCTL_USBPRINT_VENDOR_GET_COMMAND, std::string(3, '\0'), 1, FALSE,
     ERROR_INSUFFICIENT_BUFFER, ""},
    {"ProtocolOfAPrinter", false, "\x01", IOCTL_USBPRINT_GET_PROTOCOL, "", 4, TRUE, 0, std::string("\x02\0\0\0", 4)},
    {"ProtocolOfAnIppPrinter", true, "\x01", IOCTL_USBPRINT_GET_PROTOCOL, "", 4, TRUE, 0, std::string("\x04\0\0\0", 4)},
    {"ProtocolNoRoom", false, "\x01", IOCTL_USBPRINT_GET_PROTOCOL, "", 2, FALSE, ERROR_INSUFFICIENT_BUFFER, ""},
    {"SetProtocolShortInput", false, "\x01", IOCTL_USBPRINT_SET_PROTOCOL, "\x02", 0, FALSE, ERROR_INVALID_PARAMETER,
     ""},
    {"AddChildDevice", false, "\x01", IOCTL_USBPRINT_ADD_CHILD_DEVICE, "", 0, TRUE, 0, ""},
    {"UnknownCode", false, "\x01", 0x220040, "", 16, FALSE, ERROR_INVALID_FUNCTION, ""},
};

class UsbDeviceControl : public UsbDevice, public testing::WithParamInterface<ControlCase> {};

TEST_P(UsbDeviceControl, AnswersAsTheDriver) {
    const ControlCase& c = GetParam();
    dev::UsbPrinterTraits traits;
    traits.ippOverUsb = c.ippOverUsb;
    traits.description.vendorStatus = c.vendorStatus;
    HANDLE device = Open(Attach(traits));
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    std::string input = c.input;
    // One byte more than offered, all 0x7F, so any write past the reported count shows in
    // out[returned].
    std::vector<char> out(c.outSize + 1, '\x7F');
    DWORD returned = 99;
    // Preset so that a failing call is checked against an error it set itself.
    SetLastError(0xDEAD);
    EXPECT_EQ(DeviceIoControl(device, c.code, input.empty() ? nullptr : input.data(), DWORD(input.size()),
                              c.outSize ? out.data() : nullptr, c.outSize, &returned, nullptr),
              c.result);
    if (!c.result) {
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(std::string(out.data(), returned), c.output);
    EXPECT_EQ(out[returned], '\x7F');  // nothing beyond what it reports
    CloseHandle(device);
}

INSTANTIATE_TEST_SUITE_P(Codes, UsbDeviceControl, testing::ValuesIn(kControls),
                         [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(UsbDevice, TheProtocolSetIsTheOneGotAndTheAddRequestIsLogged) {
    dev::UsbPrinterTraits traits;
    traits.ippOverUsb = true;
    HANDLE device = Open(Attach(traits));
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    DWORD protocol = 2, returned = 0;
    // An IPP printer is set to protocol 2 here; the get below must report the value set rather
    // than the 4 such a printer reports in the control table.
    ASSERT_TRUE(DeviceIoControl(device, IOCTL_USBPRINT_SET_PROTOCOL, &protocol, 4, nullptr, 0, &returned, nullptr));
    protocol = 0;
    ASSERT_TRUE(DeviceIoControl(device, IOCTL_USBPRINT_GET_PROTOCOL, nullptr, 0, &protocol, 4, &returned, nullptr));
    EXPECT_EQ(protocol, 2u);
    ASSERT_TRUE(DeviceIoControl(device, IOCTL_USBPRINT_ADD_CHILD_DEVICE, nullptr, 0, nullptr, 0, &returned, nullptr));
    bool logged = false;
    // The log records the add request as a Control event carrying its code.
    for (const auto& entry : dev::UsbPrinterLog(function_))
        logged |= entry.event == dev::UsbPrinterEvent::Control && entry.code == IOCTL_USBPRINT_ADD_CHILD_DEVICE;
    EXPECT_TRUE(logged);
    CloseHandle(device);
}

TEST_F(UsbDevice, ADiskFileKnowsNoControlCode) {
    HANDLE file = CreateFileW(u"C:\\plain.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BYTE in[3] = {}, out[16];
    DWORD returned = 7;
    SetLastError(0);
    // An ordinary disk file has no driver control codes: the call fails with
    // ERROR_INVALID_FUNCTION and reports 0 bytes.
    EXPECT_FALSE(DeviceIoControl(file, IOCTL_USBPRINT_VENDOR_GET_COMMAND, in, 3, out, 16, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
    EXPECT_EQ(returned, 0u);
    CloseHandle(file);
    SetLastError(0);
    // The same call on the closed handle fails as ERROR_INVALID_HANDLE.
    EXPECT_FALSE(DeviceIoControl(file, IOCTL_USBPRINT_VENDOR_GET_COMMAND, in, 3, out, 16, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace

namespace {

// A described printer answers a query of one OID as the description says.
// Each read takes at most 300 bytes; "!" stands for a read that fails
// (the error follows) and reads go on until the read time-out.
struct AnswerCase {
    const char* name;
    // Quirks the described printer applies to its answers.
    std::vector<dev::UsbPrinterRule> rules;
    // Expected result of each read, in order; a failure is written as "!" followed by the error
    // number.
    std::vector<std::string> reads;
};
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// Builds the 16-byte reply header: byte 1 is 0xAC, bytes 2-3, 4-5 and 6-7 hold command, status and
// field big-endian, and all others are zero. Reply(0xFF21, 1, 1) gives 00 AC FF 21 00 01 00 01
// followed by eight zero bytes.
std::string Reply(WORD command, WORD status, WORD field) {
    std::string h(16, '\0');
    h[1] = char(0xAC);
    h[2] = char(command >> 8);
    h[3] = char(command & 0xFF);
    h[4] = char(status >> 8);
    h[5] = char(status & 0xFF);
    h[6] = char(field >> 8);
    h[7] = char(field & 0xFF);
    return h;
}

using Q = dev::UsbPrinterQuirk;
// Takes its arguments in another order than the aggregate it builds, {quirk, command, oid, times,
// value, count, text}, so rules made of a quirk and a value stay short; the defaults leave command
// 0, no OID, times 0 and count 1.
dev::UsbPrinterRule Rule(Q quirk, DWORD value = 0, std::string text = {}, WORD command = 0, std::string oid = {},
                         DWORD times = 0, DWORD count = 1) {
    return {quirk, command, std::move(oid), times, value, count, std::move(text)};
}
// A reply's field is the payload length it announces: "a=1\rb=2" has 7 bytes, so OtherText
// announces 7, while Short announces the 6 of "abcdef" yet sends only 2. Errors 5 and 1167 are
// ERROR_ACCESS_DENIED and ERROR_DEVICE_NOT_CONNECTED. A rule limited to another command or OID
// leaves this query answered normally, and BusyWithoutEnd is cut off by the test's eight-read
// limit.
const AnswerCase kAnswers[] = {
    {"Good", {}, {Reply(0xFF21, 1, 1), "4"}},
    {"StatusZero", {Rule(Q::StatusZero)}, {Reply(0xFF21, 0, 1), "4"}},
    {"WrongEcho", {Rule(Q::WrongEcho, 0xFF0F)}, {Reply(0xFF0F, 1, 1), "4"}},
    {"LongLength", {Rule(Q::Length, 65535)}, {Reply(0xFF21, 1, 65535), "4"}},
    {"OtherText", {Rule(Q::Text, 0, "a=1\rb=2")}, {Reply(0xFF21, 1, 7), "a=1\rb=2"}},
    {"Short", {Rule(Q::Text, 0, "abcdef"), Rule(Q::ShortAnswer, 2)}, {Reply(0xFF21, 1, 6), "ab"}},
    {"Garbage", {Rule(Q::Garbage, 0, "zz")}, {"zz"}},
    {"Silence", {Rule(Q::Silence)}, {}},
    {"FailRead", {Rule(Q::FailRead)}, {"!5", "!5"}},
    {"StaleFirst", {Rule(Q::StaleFirst, 0xFF0F, "x")}, {Reply(0xFF0F, 1, 1), "x", Reply(0xFF21, 1, 1), "4"}},
    {"StaleWithALyingLength", {Rule(Q::StaleFirst, 0xFF0F, "x"), Rule(Q::StaleLength, 65535)},
     {Reply(0xFF0F, 1, 65535), "x", Reply(0xFF21, 1, 1), "4"}},
    {"OtherCommandOnly", {Rule(Q::Silence, 0, {}, 0xFF83)}, {Reply(0xFF21, 1, 1), "4"}},
    {"OtherOidOnly", {Rule(Q::Silence, 0, {}, 0, "OID_PLATFORM_QUIET")}, {Reply(0xFF21, 1, 1), "4"}},
    {"BusyWithoutEnd", {Rule(Q::StaleFirst, 0xFF80, {}, 0, {}, 0, 0)}, std::vector<std::string>(8, Reply(0xFF80, 1, 0))},
    {"Unplugged", {Rule(Q::Unplug)}, {"!1167"}},
    {"OneTimeRule", {Rule(Q::Silence, 0, {}, 0, {}, 1)}, {}},
};

class UsbPrinterAnswers : public UsbDevice, public testing::WithParamInterface<AnswerCase> {};

TEST_P(UsbPrinterAnswers, AsDescribed) {
    dev::UsbPrinterTraits traits;
    traits.description.rules = GetParam().rules;
    HANDLE device = Open(Attach(traits));
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    const std::string query = "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_TIME -->";
    ASSERT_TRUE(Write(device, kAclEnter + AclFrame(dev::kAclQueryText, WORD(query.size()), query) + kAclExit));
    std::vector<std::string> reads;
    // Reads until the time-out, which is not recorded, until eight reads, or until the device is
    // gone, since every later read would fail the same way.
    for (;;) {
        DWORD error = 0;
        std::string bytes = Read(device, 300, &error);
        if (error == ERROR_SEM_TIMEOUT) break;
        reads.push_back(error ? "!" + std::to_string(error) : bytes);
        if (reads.size() == 8 || error == ERROR_DEVICE_NOT_CONNECTED) break;
    }
    EXPECT_EQ(reads, GetParam().reads);
    CloseHandle(device);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, UsbPrinterAnswers, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(UsbDevice, ADelayedReplyComesWithinTheReadTimeOut) {
    dev::UsbPrinterTraits traits;
    // Delays the reply by 2000 ms of machine clock; the read returns as soon as it arrives, so the
    // tick count moves by exactly that much.
    traits.description.rules = {Rule(Q::Delay, 2000)};
    HANDLE device = Open(Attach(traits));
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(device, kAclEnter + AclFrame(dev::kAclQuerySleepTime, 0) + kAclExit));
    const DWORD before = GetTickCount();
    EXPECT_EQ(Read(device, 300).size(), 16u);
    EXPECT_EQ(GetTickCount() - before, 2000u);
    CloseHandle(device);
}

TEST_F(UsbDevice, AFailingWriteGivesThePrinterNothing) {
    dev::UsbPrinterTraits traits;
    traits.description.rules = {Rule(Q::FailWrite, 0, {}, 0, {}, 1)};
    HANDLE device = Open(Attach(traits));
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    const std::string stream = kAclEnter + AclFrame(dev::kAclQuerySleepTime, 0) + kAclExit;
    DWORD written = 9;
    SetLastError(0);
    // The write fails with ERROR_ACCESS_DENIED and reports 0 bytes written, overwriting the preset
    // 9.
    EXPECT_FALSE(WriteFile(device, stream.data(), DWORD(stream.size()), &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(written, 0u);
    DWORD error = 0;
    // No byte reached the printer, so there is no reply and the read times out.
    EXPECT_EQ(Read(device, 300, &error), "");
    EXPECT_EQ(error, DWORD(ERROR_SEM_TIMEOUT));
    // The rule held for one write; the next one reaches the printer.
    ASSERT_TRUE(Write(device, stream));
    EXPECT_EQ(Read(device, 300).size(), 16u);
    CloseHandle(device);
}

}  // namespace
