#pragma once

// Writes particle effects in the compact form the game prefers to the XML form (the game itself only
// reads it): the demo's compact effect file and the fixtures of the particle tests.

#include <string>
#include <vector>

class ByteBuffer;
class ParticleEffect;
class ParticleSystem;

void WriteParticleSystem(ByteBuffer& out, const ParticleSystem& system);
// One effect record: the name, the system count and the systems.
void WriteParticleEffect(ByteBuffer& out, const ParticleEffect& effect);
// A whole file: version 2, the effect count and the records.
void WriteParticleFile(ByteBuffer& out, const std::vector<const ParticleEffect*>& effects);
