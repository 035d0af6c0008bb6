// The Movies, Series, detail and Recently Added screens in Chromium against the real host
// (loopback back end) and the fake Xtream Codes account.
import { flowSession } from './support/flow_session.mjs'
import { vodFlowTests, vodMediaFolder } from './support/vod_flows.mjs'

vodFlowTests(flowSession('chromium', 'e2e-vod', { mediaDir: vodMediaFolder() }))
