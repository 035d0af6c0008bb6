// Movie downloads on the Downloads screen in Chromium against the real host (loopback back end)
// and the fake Xtream Codes account.
import { downloadFlowTests } from './support/download_flows.mjs'
import { flowSession } from './support/flow_session.mjs'
import { vodMediaFolder } from './support/vod_flows.mjs'

const mediaDir = vodMediaFolder()
downloadFlowTests(flowSession('chromium', 'e2e-downloads', { mediaDir }), mediaDir)
