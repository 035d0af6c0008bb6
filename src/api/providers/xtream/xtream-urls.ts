import type { XtreamCredentials } from '@/domain/channel'

function baseOf(server: string): string {
  return server.endsWith('/') ? server.slice(0, -1) : server
}

function credentialPath({ username, password }: XtreamCredentials): string {
  return `${encodeURIComponent(username)}/${encodeURIComponent(password)}`
}

function credentialsQuery({ username, password }: XtreamCredentials): string {
  return `username=${encodeURIComponent(username)}&password=${encodeURIComponent(password)}`
}

export function xtreamApiUrl(
  account: XtreamCredentials,
  action?: string,
  parameter?: [name: string, value: string],
): string {
  let url = `${baseOf(account.server)}/player_api.php?${credentialsQuery(account)}`
  if (action !== undefined) url += `&action=${action}`
  if (parameter !== undefined) url += `&${parameter[0]}=${encodeURIComponent(parameter[1])}`
  return url
}

export function xtreamLiveUrl(account: XtreamCredentials, streamId: string): string {
  return `${baseOf(account.server)}/live/${credentialPath(account)}/${streamId}.m3u8`
}

export function xtreamMovieUrl(account: XtreamCredentials, streamId: string, extension: string | undefined): string {
  return `${baseOf(account.server)}/movie/${credentialPath(account)}/${streamId}.${extension || 'mp4'}`
}

export function xtreamEpisodeUrl(account: XtreamCredentials, episodeId: string, extension: string | undefined): string {
  return `${baseOf(account.server)}/series/${credentialPath(account)}/${episodeId}.${extension || 'mp4'}`
}

export function xtreamGuideUrl(account: XtreamCredentials): string {
  return `${baseOf(account.server)}/xmltv.php?${credentialsQuery(account)}`
}
