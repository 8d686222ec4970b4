/*
 * Enters the story components into a type registry, pairing each C++ class with a string name. It
 * is a single pass of Register calls that holds no state of its own. In each call the string
 * repeats the class name without its namespace.
 */
#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/story/Apparitions.h"
#include "game/story/CarMovement.h"
#include "game/story/HeadOff.h"
#include "game/story/InfoTextManager.h"
#include "game/story/IntroManager.h"
#include "game/story/IntroTriggers.h"
#include "game/story/LevelIntroManager.h"
#include "game/story/PropScares.h"
#include "game/story/RideProps.h"
#include "game/story/ScreenEffects.h"
#include "game/story/SoundAmbientManager.h"
#include "game/story/VoiceTriggers.h"

namespace Pomby {

// Works only on the registry it is handed and keeps no reference to it. A new component needs its
// header included above, since a template argument must be a declared type, and a line in the
// matching group below.
void RegisterStoryTypes(engine::TypeRegistry& r) {
    r.Register<InfoTextManager>("InfoTextManager");
    r.Register<SubtitlesTextManager>("SubtitlesTextManager");
    // The string is separate from the C++ identifier, so renaming a class in code leaves its
    // registered name as it was until the string is changed too.
    r.Register<SoundAmbientManager>("SoundAmbientManager");
    r.Register<TriggerPlayerText>("TriggerPlayerText");
    r.Register<TriggerStrangerVoice>("TriggerStrangerVoice");
    // Unlike the two voice triggers before it, this one does not react to a collider; its sound is
    // played through the op its Describe names.
    r.Register<TriggerSmugisAudio>("TriggerSmugisAudio");
    // Blink and BlinkIntro are registered but their base LightFlicker is not: its constructor is
    // protected and wants two sets of ranges, which the two subclasses supply.
    r.Register<Blink>("Blink");
    r.Register<BlinkIntro>("BlinkIntro");
    r.Register<DOFFocus>("DOFFocus");
    // The chapter's frame: its start, its end, the outro's shots and the catch.
    r.Register<LevelIntroManager>("LevelIntroManager");
    r.Register<CameraIntro>("CameraIntro");
    r.Register<CameraOutroFirst>("CameraOutroFirst");
    r.Register<CameraOutro>("CameraOutro");
    r.Register<CameraOutroLast>("CameraOutroLast");
    r.Register<LovaOutro>("LovaOutro");
    r.Register<TriggerHeadOff>("TriggerHeadOff");
    r.Register<PauseCameraHeadOff>("PauseCameraHeadOff");
    // The apparitions and their trigger volumes.
    r.Register<::Scarejump1>("Scarejump1");
    // The leading :: names a class in the global namespace, where this group lives, while the
    // other groups are in Pomby. The string leaves the namespace out, so two classes of the same
    // name in both would end up with the same string.
    r.Register<::Scarejump13>("Scarejump13");
    r.Register<::Scarejump15>("Scarejump15");
    r.Register<::Scarejump4>("Scarejump4");
    r.Register<::Scarejump5>("Scarejump5");
    r.Register<::Scarejump23>("Scarejump23");
    r.Register<::Scarejump24>("Scarejump24");
    r.Register<::Scarejump1Trigger>("Scarejump1Trigger");
    // Scarejump8 has two triggers here but no type of that plain name.
    r.Register<::Scarejump8Trigger1>("Scarejump8Trigger1");
    r.Register<::Scarejump1Trigger2>("Scarejump1Trigger2");
    r.Register<::Scarejump8Trigger2>("Scarejump8Trigger2");
    r.Register<::Scarejump13Trigger>("Scarejump13Trigger");
    r.Register<::Scarejump13Trigger2>("Scarejump13Trigger2");
    r.Register<::Scarejump15Trigger>("Scarejump15Trigger");
    r.Register<::Scarejump15Trigger2>("Scarejump15Trigger2");
    r.Register<::Scarejump4Trigger1>("Scarejump4Trigger1");
    r.Register<::Scarejump4Trigger2>("Scarejump4Trigger2");
    r.Register<::Scarejump5Trigger1>("Scarejump5Trigger1");
    r.Register<::Scarejump5Trigger2>("Scarejump5Trigger2");
    r.Register<::Scarejump23Trigger>("Scarejump23Trigger");
    r.Register<::Scarejump24Trigger>("Scarejump24Trigger");
    // The scares of props, doors and pictures.
    r.Register<Scarejump2>("Scarejump2");
    r.Register<Scarejump2Trigger>("Scarejump2Trigger");
    // For 3, 9, 11, 16 and 17 only trigger types are entered, while 2, 18, 20 and 22 have a type
    // of their own beside the trigger.
    r.Register<Scarejump3Trigger>("Scarejump3Trigger");
    r.Register<Scarejump9Trigger>("Scarejump9Trigger");
    r.Register<Scarejump9Trigger2>("Scarejump9Trigger2");
    r.Register<Scarejump11Trigger>("Scarejump11Trigger");
    r.Register<Scarejump16Trigger>("Scarejump16Trigger");
    r.Register<Scarejump17Trigger>("Scarejump17Trigger");
    r.Register<Scarejump18>("Scarejump18");
    r.Register<Scarejump18Trigger>("Scarejump18Trigger");
    r.Register<Scarejump20>("Scarejump20");
    // The word order changes here: the number follows Trigger, and the string has to keep that
    // order to match the class.
    r.Register<ScarejumpTrigger20>("ScarejumpTrigger20");
    r.Register<Scarejump22>("Scarejump22");
    r.Register<ScarejumpTrigger22>("ScarejumpTrigger22");
    // Not the same type as the global Scarejump23Trigger above; the two names differ only in where
    // the number stands.
    r.Register<ScarejumpTrigger23>("ScarejumpTrigger23");
    // The opening ride.
    r.Register<IntroManager>("IntroManager");
    r.Register<CarMovement>("CarMovement");
    r.Register<CameraMoving>("CameraMoving");
    r.Register<CameraAboveMoving>("CameraAboveMoving");
    r.Register<CameraLookAt>("CameraLookAt");
    // The suffixes _1 to _9 belong to both class name and string, so renumbering a trigger means
    // changing both.
    r.Register<IntroTriggerCamMoving_1>("IntroTriggerCamMoving_1");
    r.Register<IntroTriggerCamLookAt_2>("IntroTriggerCamLookAt_2");
    r.Register<IntroTriggerCamAbove_3>("IntroTriggerCamAbove_3");
    r.Register<IntroTriggerCamAboveMoving_4>("IntroTriggerCamAboveMoving_4");
    r.Register<IntroTriggerCamCarRoof_5>("IntroTriggerCamCarRoof_5");
    r.Register<IntroTriggerCarStop_6>("IntroTriggerCarStop_6");
    r.Register<IntroTriggerLightBlink_7>("IntroTriggerLightBlink_7");
    r.Register<IntroTriggerLightTurnOff_8>("IntroTriggerLightTurnOff_8");
    r.Register<IntroTriggerFadeOut_9>("IntroTriggerFadeOut_9");
    r.Register<CarWheels>("CarWheels");
    r.Register<LampGlow>("LampGlow");
    r.Register<SkyAnchor>("SkyAnchor");
    r.Register<TriggerCall>("TriggerCall");
}

}  // namespace Pomby
