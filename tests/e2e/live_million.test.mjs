// The end of a million-channel Live TV list, reached by scrolling, in Chromium against the real
// host (loopback back end) and the fake provider.
import { flowSession } from './support/flow_session.mjs'
import { MILLION_PLAYLIST, millionFlowTests } from './support/live_flows.mjs'

millionFlowTests(flowSession('chromium', 'e2e-live-million', { playlists: { 'million.m3u': MILLION_PLAYLIST } }))
