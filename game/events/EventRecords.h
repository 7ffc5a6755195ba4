/*
 * Defines the messages carried by the two event buses, plus the small enums they use. A publisher
 * builds a record and hands it to a bus, which passes that one object by const reference to the
 * handlers subscribed to its exact type. The fields are const, so no handler can alter what the
 * next one reads. Records own their strings and results, so they don't depend on the publisher's
 * buffers.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "game/types/BuffId.h"
#include "game/types/LevelResult.h"
#include "game/types/ProjectileType.h"

namespace game {

enum class PlayerShotEventId : std::uint8_t { BulletShot = 0, RocketShot = 1, GuidedRocketShot = 2 };
enum class EnemyDestroyedAudioType : std::uint8_t { Infantry = 0, Vehicle = 1 };
enum class ArsenalCameraTarget : std::uint8_t { MenuIdle = 0, Default = 1, WeaponType = 2 };

// ---- Battle bus (CombatEvents) ----

// A request to play a camera-shake profile; an unnamed profile becomes "impact.generic", a non-positive
// intensity becomes 0.
struct CameraShakeRequestedEvent {
    CameraShakeRequestedEvent(std::string_view shakeId, float intensityMultiplier);
    // Building a string_view from a null pointer is undefined, so null is turned into an empty
    // view first and ends up as the generic profile. String literals pick this overload as well.
    CameraShakeRequestedEvent(const char* shakeId, float intensityMultiplier)
        : CameraShakeRequestedEvent(shakeId ? std::string_view(shakeId) : std::string_view(),
                                    intensityMultiplier) {}

    // Being const, the fields also rule out assigning one event to another; copying still works.
    const std::string ShakeId;
    const float IntensityMultiplier;
};

struct PlayerWeaponFiredEvent {
    explicit PlayerWeaponFiredEvent(PlayerShotEventId shotEventId) : ShotEventId(shotEventId) {}
    const PlayerShotEventId ShotEventId;
};

struct PlayerWeaponImpactEvent {
    explicit PlayerWeaponImpactEvent(PlayerShotEventId shotEventId) : ShotEventId(shotEventId) {}
    const PlayerShotEventId ShotEventId;
};

// Carries both what was destroyed and which shot did it, so a handler needs no lookup on an object
// that may already be gone.
struct PlayerEnemyDestroyedEvent {
    PlayerEnemyDestroyedEvent(EnemyDestroyedAudioType destroyedType, PlayerShotEventId shotEventId)
        : DestroyedType(destroyedType), ShotEventId(shotEventId) {}
    const EnemyDestroyedAudioType DestroyedType;
    const PlayerShotEventId ShotEventId;
};

struct PlayerDealtDamageEvent {
    PlayerDealtDamageEvent(std::int32_t damage, bool wasKill) : Damage(damage), WasKill(wasKill) {}
    const std::int32_t Damage;
    const bool WasKill;
};

// ---- Meta bus (MetaEvents) ----

struct LevelFinishedEvent {
    // Taken by value and moved, so a caller passing a temporary avoids a copy.
    explicit LevelFinishedEvent(LevelResult result) : Result(std::move(result)) {}
    const LevelResult Result;
};

// TotalStarsValue: the milestone total including the stars just added.
struct AddBonusStarsEvent {
    explicit AddBonusStarsEvent(std::int32_t totalStarsValue) : TotalStarsValue(totalStarsValue) {}
    const std::int32_t TotalStarsValue;
};

struct BuffActivatedEvent {
    BuffActivatedEvent(BuffId id, std::int64_t expiryUnixSeconds)
        : Id(id), ExpiryUnixSeconds(expiryUnixSeconds) {}
    const BuffId Id;
    // An absolute time rather than a remaining duration, so the value does not go stale if it is
    // read later.
    const std::int64_t ExpiryUnixSeconds;
};

struct BuffDeActivatedEvent {
    explicit BuffDeActivatedEvent(BuffId id) : Id(id) {}
    const BuffId Id;
};

struct ItemUnlockAcknowledgedEvent {
    explicit ItemUnlockAcknowledgedEvent(std::string assetName) : AssetName(std::move(assetName)) {}
    const std::string AssetName;
};

struct CommanderProfileChangedEvent {
    CommanderProfileChangedEvent(std::int32_t iconIndex, std::int32_t firstWordIndex,
                                 std::int32_t secondWordIndex)
        : IconIndex(iconIndex), FirstWordIndex(firstWordIndex), SecondWordIndex(secondWordIndex) {}
    const std::int32_t IconIndex;
    const std::int32_t FirstWordIndex;
    const std::int32_t SecondWordIndex;
};

// Which showroom view the arsenal wants: a weapon type's, or one of the two fixed views.
struct ArsenalCameraFocusEvent {
    // Public construction covers weapon views alone; the fixed views come from the two constants
    // below.
    explicit ArsenalCameraFocusEvent(ProjectileType type)
        : Target(ArsenalCameraTarget::WeaponType), Type(type) {}

    // Declared here and defined after the class, because the type is still incomplete at this
    // point.
    static const ArsenalCameraFocusEvent MenuIdle;
    static const ArsenalCameraFocusEvent Default;

    const ArsenalCameraTarget Target;
    const ProjectileType Type;

private:
    // Type is const and must hold something, so fixed views carry Bullet as a filler. Check Target
    // before reading Type.
    explicit ArsenalCameraFocusEvent(ArsenalCameraTarget target)
        : Target(target), Type(ProjectileType::Bullet) {}
};

// inline lets several source files include this header without duplicate definitions.
inline const ArsenalCameraFocusEvent ArsenalCameraFocusEvent::MenuIdle{ArsenalCameraTarget::MenuIdle};
inline const ArsenalCameraFocusEvent ArsenalCameraFocusEvent::Default{ArsenalCameraTarget::Default};

}  // namespace game
