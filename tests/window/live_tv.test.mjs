// The Live TV screen's channel browsing in the real window (WebKitGTK under Xvfb): the same steps
// as in Chromium.
import { flowSession } from '../e2e/support/flow_session.mjs'
import { LIVE_PLAYLIST, liveFlowTests } from '../e2e/support/live_flows.mjs'

liveFlowTests(
  flowSession('window', 'window-live', {
    playlists: { 'live.m3u': LIVE_PLAYLIST },
  }),
)
