// Movie downloads on the Downloads screen in the real window (WebKitGTK under Xvfb): the same
// steps as in Chromium.
import { downloadFlowTests } from '../e2e/support/download_flows.mjs'
import { flowSession } from '../e2e/support/flow_session.mjs'
import { vodMediaFolder } from '../e2e/support/vod_flows.mjs'

const mediaDir = vodMediaFolder()
downloadFlowTests(flowSession('window', 'window-downloads', { mediaDir }), mediaDir)
