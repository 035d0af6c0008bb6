// A provider that trickles its answers, in Chromium against the real host (loopback back end)
// and the fake provider.
import { SMALL_PLAYLIST, stallFlowTests } from './support/app_flows.mjs'
import { flowSession } from './support/flow_session.mjs'

stallFlowTests(flowSession('chromium', 'e2e-provider-stall', { playlists: { 'small.m3u': SMALL_PLAYLIST } }))
