import type { VodItem } from '@/schemas/vod'
import { CatalogueScreen, type CatalogueScreenProps } from './CatalogueScreen'

export function MoviesScreen(props: CatalogueScreenProps<VodItem>) {
  return <CatalogueScreen title="Movies" {...props} />
}
