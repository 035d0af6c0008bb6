import type { VodItem } from '@/domain/vod'
import { CatalogueScreen, type CatalogueScreenProps } from './catalogue-screen'

export function MoviesScreen(props: CatalogueScreenProps<VodItem>) {
  return <CatalogueScreen title="Movies" {...props} />
}
