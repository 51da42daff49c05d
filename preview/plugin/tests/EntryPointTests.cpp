/*
 * Drives the built plug-in object through its C entry points and function tables, checking
 * exported symbols, reference counts and the registration of instances. A LoadedPlugIn opens the
 * object and makes instances; the calls then go through the table an instance points to. The count
 * of registered instances is kept per factory and outlives a single test, so each test gives back
 * what it made, or the next one to expect zero would fail.
 */
#include <set>
#include <sstream>
#include <string>

#include "LoadedPlugIn.h"
#include "qv/previewservice/PlugInRegistry.h"
#include "testsupport/RunProgram.h"

namespace qv::preview {
namespace {

using core::UUID;
using previewservice::uuidWithBytes;
using testing::LoadedPlugIn;

const UUID kFactory = UUID::fromString(QV_PREVIEW_FACTORY_ID).value();

std::size_t liveInstances() { return previewservice::CFPlugInInstanceCountForFactory(&kFactory); }

void* queryGenerator(void* instance, const previewservice::CFUUIDBytes& interfaceID, previewservice::HRESULT* status) {
    // Starts as a non-null junk value, so a null result proves that QueryInterface cleared the
    // pointer rather than left it alone.
    void* interface = reinterpret_cast<void*>(0x1);
    *status = LoadedPlugIn::table(instance).QueryInterface(instance, interfaceID, &interface);
    return interface;
}

TEST(PlugInEntryPointTest, ExportsTheEntryPointsAndNothingElse) {
    const qv::testsupport::ProgramResult symbols =
        qv::testsupport::runProgram({QV_NM, "-D", "--defined-only", QV_PLUGIN_OBJECT});
    ASSERT_EQ(symbols.exitStatus, 0) << symbols.standardError;
    std::set<std::string> exported;
    std::istringstream lines(symbols.standardOutput);
    // Each line of nm reads as address, type and name, so the words are taken three at a time.
    // Undefined symbols have no address and would put the triples out of step, which is why
    // --defined-only is needed.
    for (std::string address, type, name; lines >> address >> type >> name;) exported.insert(name);
    const std::set<std::string> expected = {"QuickLookGeneratorPluginFactory",
                                            "AllocQuickLookGeneratorPluginType",
                                            "DeallocQuickLookGeneratorPluginType",
                                            "QuickLookGeneratorQueryInterface",
                                            "QuickLookGeneratorPluginAddRef",
                                            "QuickLookGeneratorPluginRelease",
                                            "GeneratePreviewForURL",
                                            "CancelPreviewGeneration",
                                            "GenerateThumbnailForURL",
                                            "CancelThumbnailGeneration"};
    // Comparing whole sets catches a missing entry point as well as an extra symbol that slipped
    // out.
    EXPECT_EQ(exported, expected);
}

TEST(PlugInEntryPointTest, TheFactoryAnswersOnlyTheGeneratorType) {
    LoadedPlugIn plugIn;
    ASSERT_NE(plugIn.factory, nullptr);
    // A real identifier, but that of the callbacks interface and not of the generator type.
    const auto otherType = uuidWithBytes(previewservice::kQLGeneratorCallbacksInterfaceID);
    EXPECT_EQ(plugIn.factory(nullptr, &otherType), nullptr);
    EXPECT_EQ(plugIn.factory(nullptr, nullptr), nullptr);
    // Refused calls must leave no instance registered.
    EXPECT_EQ(liveInstances(), 0u);

    void* instance = plugIn.makeInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(liveInstances(), 1u);
    // The factory hands the instance over with one reference, so a single release brings the count
    // to 0 and ends the registration.
    EXPECT_EQ(LoadedPlugIn::table(instance).Release(instance), 0u);
    EXPECT_EQ(liveInstances(), 0u);
}

TEST(PlugInEntryPointTest, QueriesAddReferencesAndTheLastReleaseUnregisters) {
    LoadedPlugIn plugIn;
    void* instance = plugIn.makeInstance();
    ASSERT_NE(instance, nullptr);
    auto& table = LoadedPlugIn::table(instance);
    EXPECT_EQ(table.GeneratePreviewForURL, nullptr);  // filled in by the first query

    previewservice::HRESULT status = -1;
    // The interface is the instance pointer itself, and each successful query adds a reference: 1
    // from the factory, then 2, then 3.
    EXPECT_EQ(queryGenerator(instance, previewservice::kQLGeneratorCallbacksInterfaceID, &status), instance);
    EXPECT_EQ(status, previewservice::S_OK);
    EXPECT_EQ(queryGenerator(instance, previewservice::kQLGeneratorCallbacksInterfaceID, &status), instance);
    EXPECT_NE(table.GeneratePreviewForURL, nullptr);
    EXPECT_NE(table.GenerateThumbnailForURL, nullptr);
    EXPECT_NE(table.CancelPreviewGeneration, nullptr);
    EXPECT_NE(table.CancelThumbnailGeneration, nullptr);

    // Count 3 now: adding one gives 4, and releases count down to the end.
    EXPECT_EQ(table.AddRef(instance), 4u);
    for (previewservice::ULONG expected : {3u, 2u, 1u}) EXPECT_EQ(table.Release(instance), expected);
    // One reference is left here, and the instance must stay registered until that one goes.
    EXPECT_EQ(liveInstances(), 1u);
    // The last use of table: it belongs to the instance, which ends with this release.
    EXPECT_EQ(table.Release(instance), 0u);
    EXPECT_EQ(liveInstances(), 0u);
}

TEST(PlugInEntryPointTest, OtherInterfacesAreRefusedWithoutAReference) {
    LoadedPlugIn plugIn;
    void* instance = plugIn.makeInstance();
    ASSERT_NE(instance, nullptr);
    void* other = plugIn.makeInstance();
    const auto unknownInterface =
        previewservice::CFUUIDGetUUIDBytes(UUID::fromString("00000000-0000-0000-C000-000000000046").value());

    previewservice::HRESULT status = 0;
    EXPECT_EQ(queryGenerator(instance, unknownInterface, &status), nullptr);
    EXPECT_EQ(status, previewservice::E_NOINTERFACE);
    // Pins the number itself, which differs from the value Windows gives the same name. The cast
    // is needed because the status is signed.
    EXPECT_EQ(status, static_cast<previewservice::HRESULT>(0x80000004));
    EXPECT_EQ(LoadedPlugIn::table(instance).GeneratePreviewForURL, nullptr);
    // A result of 2 shows that the refused query left the count at 1. The reference added here is
    // given back in the loop below.
    EXPECT_EQ(LoadedPlugIn::table(instance).AddRef(instance), 2u);

    // Each instance owns its table: a query on one leaves the other's untouched.
    EXPECT_NE(&LoadedPlugIn::table(instance), &LoadedPlugIn::table(other));
    // The result is not needed, but the query adds a third reference.
    queryGenerator(instance, previewservice::kQLGeneratorCallbacksInterfaceID, &status);
    EXPECT_EQ(LoadedPlugIn::table(other).GeneratePreviewForURL, nullptr);

    EXPECT_EQ(liveInstances(), 2u);
    // Three references to give back: the factory's, the one from AddRef and the one from the
    // successful query.
    for (int i = 0; i < 3; ++i) LoadedPlugIn::table(instance).Release(instance);
    LoadedPlugIn::table(other).Release(other);
    EXPECT_EQ(liveInstances(), 0u);
}

TEST(PlugInEntryPointTest, InstancesWithoutAFactoryAreNotRegistered) {
    LoadedPlugIn plugIn;
    ASSERT_NE(plugIn.alloc, nullptr);
    auto* instance = plugIn.alloc(nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(liveInstances(), 0u);
    // Ended by the deallocator directly, without going through Release.
    plugIn.dealloc(instance);

    // Not the plug-in's own factory: the instance is counted under whatever identifier alloc
    // receives, and dealloc must take it off that same count.
    const auto someFactory = UUID::fromString("00000000-0000-0000-0000-0000000000F1").value();
    auto* registered = plugIn.alloc(&someFactory);
    EXPECT_EQ(previewservice::CFPlugInInstanceCountForFactory(&someFactory), 1u);
    plugIn.dealloc(registered);
    EXPECT_EQ(previewservice::CFPlugInInstanceCountForFactory(&someFactory), 0u);
}

}  // namespace
}  // namespace qv::preview
