// The Live TV screen's channel browsing in Chromium against the real host (loopback back end)
// and the fake provider.
import { flowSession } from './support/flow_session.mjs'
import { LIVE_PLAYLIST, liveFlowTests } from './support/live_flows.mjs'

liveFlowTests(
  flowSession('chromium', 'e2e-live', {
    playlists: { 'live.m3u': LIVE_PLAYLIST },
  }),
)
