// The beat sequencer, private to the driver: the rules of one tick, and the
// values it owns (the beat state, the scroller, the clear colour) listed for
// the show's reset and snapshot.
#pragma once

class StateVisitor;

// Runs the rules of beat tick beatState.tickIndex and subtracts TICK_BYTES
// from decodedBytes, which holds at least that much.
void runBeatTick();
// The beat state, the scroller and the clear colour (GL's too) with their
// start values.
void visitSequencerState(StateVisitor& visitor);
